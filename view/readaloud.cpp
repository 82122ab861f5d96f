/*
 * Reads a book page aloud one sentence at a time. The sentences come from a reading surface when
 * one is set, and otherwise from a script run in the page's application world. They are spoken
 * through a speech engine that is made once the speech service is reached, and the next one is
 * said when the engine goes from Speaking back to Ready. Each sentence is shown as it starts,
 * either by the surface or by the same script's highlight. stop() ends a reading and changes a
 * counter, so late answers to an earlier reading's script are dropped. Failures from the service
 * or the engine are stored as the reason reading is unavailable.
 */
#include "readaloud.h"

#include "readingsurface.h"
#include "speechservice.h"

#include <QLocale>
#include <QTextToSpeech>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {

// The plugin name given to QTextToSpeech; the fallback error texts name speech-dispatcher.
const char engineName[] = "speechd";
// The book's resource language, 1033.
QLocale bookLanguage()
{
    // Used both as the default locale while the engine is made and as the engine's speaking
    // locale.
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// Shared by every call. The sentences' places and the highlight are kept in the world's own
// window object, which the page cannot see; the highlight stands behind the text, in a layer
// of its own that print leaves out and a screen reader passes over.
const char readingScript[] = R"(
const reading = window.ambervaleReading
    || (window.ambervaleReading = { ranges: [], host: null, layer: null, shown: -1, watcher: null });
// Line ends inside a paragraph are spaces to a reader; replaced one for one, the places hold.
const sentencesOf = (text) => {
    const flat = text.replace(/[\r\n\t\f]/g, ' ');
    if (typeof Intl === 'object' && Intl.Segmenter) {
        return [...new Intl.Segmenter('en', { granularity: 'sentence' }).segment(flat)]
            .map((part) => [part.index, part.index + part.segment.length]);
    }
    const parts = [];
    const ends = /[.!?]+['")\]]*(\s+|$)/g;
    let from = 0;
    for (let end = ends.exec(flat); end; end = ends.exec(flat)) {
        parts.push([from, end.index + end[0].length]);
        from = end.index + end[0].length;
    }
    if (from < flat.length)
        parts.push([from, flat.length]);
    return parts;
};
const collect = () => {
    reading.ranges = [];
    const body = document.body;
    if (!body)
        return [];
    const texts = [];
    const walker = document.createTreeWalker(body, NodeFilter.SHOW_TEXT);
    for (let text = walker.nextNode(); text; text = walker.nextNode()) {
        if (text.data.trim() && text.parentElement.getClientRects().length)
            texts.push(text);
    }
    let first = -1;
    let from = 0;
    const selection = window.getSelection();
    if (selection.rangeCount && !selection.isCollapsed) {
        const chosen = selection.getRangeAt(0);
        first = texts.findIndex((text) => chosen.intersectsNode(text));
        if (first >= 0 && texts[first] === chosen.startContainer)
            from = chosen.startOffset;
    } else {
        first = texts.findIndex((text) => {
            const whole = document.createRange();
            whole.selectNodeContents(text);
            const boxes = whole.getClientRects();
            return boxes.length > 0 && boxes[boxes.length - 1].bottom > 0;
        });
    }
    const sentences = [];
    if (first < 0)
        return sentences;
    texts.slice(first).forEach((node, i) => {
        const start = i === 0 ? from : 0;
        for (const [begin, end] of sentencesOf(node.data)) {
            let a = Math.max(begin, start);
            let b = end;
            while (a < b && /\s/.test(node.data[a]))
                ++a;
            while (b > a && /\s/.test(node.data[b - 1]))
                --b;
            if (a >= b)
                continue;
            const range = document.createRange();
            range.setStart(node, a);
            range.setEnd(node, b);
            reading.ranges.push(range);
            sentences.push(node.data.slice(a, b).replace(/\s+/g, ' '));
        }
    });
    return sentences;
};
const draw = () => {
    if (!reading.layer)
        return;
    reading.layer.replaceChildren();
    const range = reading.ranges[reading.shown];
    if (!range)
        return;
    for (const box of range.getClientRects()) {
        const mark = document.createElement('div');
        mark.className = 'mark';
        mark.style.left = (box.left + window.scrollX) + 'px';
        mark.style.top = (box.top + window.scrollY) + 'px';
        mark.style.width = box.width + 'px';
        mark.style.height = box.height + 'px';
        reading.layer.appendChild(mark);
    }
};
const show = (index) => {
    const range = reading.ranges[index];
    if (!range)
        return false;
    if (!reading.host || !reading.host.isConnected) {
        reading.host = document.createElement('div');
        reading.host.setAttribute('aria-hidden', 'true');
        reading.host.style.cssText = 'position: absolute; left: 0; top: 0; width: 0; height: 0;'
            + ' z-index: -1; pointer-events: none;';
        const root = reading.host.attachShadow({ mode: 'closed' });
        const style = document.createElement('style');
        style.textContent = '@media print { :host { display: none !important; } }'
            + ' .mark { position: absolute; border-radius: 2px; background-color: rgba(64, 128, 255, 0.35); }';
        reading.layer = document.createElement('div');
        root.append(style, reading.layer);
        document.documentElement.appendChild(reading.host);
        // A new width or text size moves the sentence.
        reading.watcher = new ResizeObserver(draw);
        reading.watcher.observe(document.body);
    }
    reading.shown = index;
    const box = range.getBoundingClientRect();
    if (box.top < 0 || box.bottom > window.innerHeight) {
        const above = Math.max(0, Math.min(window.innerHeight / 4, (window.innerHeight - box.height) / 2));
        window.scrollBy(0, box.top - above);
    }
    draw();
    return true;
};
const hide = () => {
    reading.shown = -1;
    reading.ranges = [];
    if (reading.watcher)
        reading.watcher.disconnect();
    if (reading.host)
        reading.host.remove();
    reading.host = reading.layer = reading.watcher = null;
};
)";

} // namespace

ReadAloud::ReadAloud(QWebEnginePage *page, QObject *parent)
    : QObject(parent)
    , m_page(page)
{
    // Going to another page ends the reading.
    connect(page, &QWebEnginePage::loadStarted, this, &ReadAloud::stop);
    // Both a load and a change of address stop the reading; a second stop while nothing is being
    // read only changes the reading id.
    connect(page, &QWebEnginePage::urlChanged, this, &ReadAloud::stop);
}

bool ReadAloud::isBook() const
{
    // Only pages with the res scheme count as the book, and a null page is not one.
    return m_page && m_page->url().scheme() == u"res";
}

bool ReadAloud::isAvailable() const
{
    return isBook() && unavailableReason().isEmpty();
}

QString ReadAloud::unavailableReason() const
{
    // Once a reason is stored, or an engine exists, the stored reason is the answer (empty while
    // the engine works); before either, the service is asked.
    if (!m_unavailable.isEmpty() || m_speech)
        return m_unavailable;
    return SpeechService::whyUnavailable();
}

void ReadAloud::start()
{
    if (!isAvailable())
        return;
    // Stopping first also changes the reading id, so any answers still pending from an earlier
    // reading are ignored.
    stop();
    m_reading = true;
    Q_EMIT readingChanged(true);
    collectSentences();
}

void ReadAloud::stop()
{
    // Changed on every call, even when nothing is being read, so any script answer still on its
    // way is dropped.
    ++m_readingId;
    m_speaking = false;
    m_sentences.clear();
    if (!m_reading)
        return;
    m_reading = false;
    if (m_speech)
        m_speech->stop();
    // An index of -1 hides the highlight.
    showSentence(-1);
    Q_EMIT readingChanged(false);
}

void ReadAloud::setSurface(ReadingSurface *surface)
{
    if (surface == m_surface)
        return;
    stop();
    m_surface = surface;
}

void ReadAloud::collectSentences()
{
    if (m_surface) {
        // A surface gives its sentences at once, with no script.
        readSentences(m_surface->sentences());
        return;
    }
    // The id is compared when the answer comes back; a stop() or a new start() in the meantime
    // changes it, and the QPointer covers this object being destroyed.
    const quint64 id = m_readingId;
    QPointer<ReadAloud> self(this);
    // The script is wrapped in a function on each call, so its constants stay local to the call,
    // while the ranges and the highlight stay on the window object.
    m_page->runJavaScript(QStringLiteral("(() => {%1 return collect(); })()").arg(QLatin1String(readingScript)),
                          QWebEngineScript::ApplicationWorld, [self, id](const QVariant &sentences) {
                              if (self && self->m_readingId == id)
                                  self->readSentences(sentences.toStringList());
                          });
}

void ReadAloud::readSentences(const QStringList &sentences)
{
    m_sentences = sentences;
    m_next = 0;
    // With no sentences, for example when no visible text lies below the top of the window, the
    // reading ends at once.
    if (m_sentences.isEmpty())
        stop();
    else
        reachSpeech();
}

void ReadAloud::reachSpeech()
{
    if (m_speech) {
        speakNext();
        return;
    }
    // A service that is still being reached will call back through ready, which speaks the
    // sentences stored here.
    if (m_service)
        return;
    // The service is made once and kept; its signals are handled for as long as this object lives.
    m_service = new SpeechService(this);
    connect(m_service, &SpeechService::ready, this, [this] {
        makeSpeech();
        // Reading may have been stopped while the service was reached, or making the engine may
        // have failed and left m_speech null.
        if (m_reading && m_speech)
            speakNext();
    });
    connect(m_service, &SpeechService::unavailable, this, [this](const QString &reason) {
        setUnavailable(reason);
        stop();
    });
    m_service->reach();
}

void ReadAloud::makeSpeech()
{
    // The engine starts in the default locale's voice and fails where the service has none for
    // it: it is made in the book's language, whatever the desktop's.
    const QLocale desktop;
    // The default locale is swapped only while the engine is made and restored right after, so the
    // rest of the program keeps the desktop's locale.
    QLocale::setDefault(bookLanguage());
    auto *speech = new QTextToSpeech(QLatin1String(engineName), this);
    QLocale::setDefault(desktop);
    // A failed engine is deleted rather than kept, so m_speech stays null and the stored reason
    // makes reading unavailable.
    if (speech->state() == QTextToSpeech::Error) {
        const QString why = speech->errorString();
        delete speech;
        setUnavailable(why.isEmpty() ? tr("The speech service (speech-dispatcher) has no voice") : why);
        stop();
        return;
    }
    m_speech = speech;
    m_speech->setLocale(bookLanguage());
    connect(m_speech, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
        // m_speaking records that the current sentence has started, so a Ready state that arrives
        // before speech begins does not skip ahead.
        if (state == QTextToSpeech::Speaking) {
            m_speaking = true;
        } else if (state == QTextToSpeech::Error) {
            // An engine error also stores a reason, which makes isAvailable false.
            const QString why = m_speech->errorString();
            setUnavailable(why.isEmpty() ? tr("The speech service (speech-dispatcher) stopped") : why);
            stop();
        } else if (state == QTextToSpeech::Ready && m_speaking) {
            m_speaking = false;
            if (m_reading)
                speakNext();
        }
    });
}

void ReadAloud::speakNext()
{
    // Past the last sentence the reading ends; m_next starts again from 0 with each new set of
    // sentences.
    if (m_next >= m_sentences.size()) {
        stop();
        return;
    }
    const int index = m_next++;
    showSentence(index);
    m_speech->say(m_sentences.at(index));
    // Emitted after say(), with the same index that showSentence was given.
    Q_EMIT sentenceStarted(index, m_sentences.at(index));
}

void ReadAloud::setUnavailable(const QString &reason)
{
    // A non-empty reason makes isAvailable false.
    m_unavailable = reason;
    Q_EMIT availabilityChanged();
}

// The sentence is shown where it was taken from: the screen reader's text, else the page.
void ReadAloud::showSentence(int index)
{
    // With neither a surface nor a book page, nothing is shown. An index below 0 runs hide(),
    // which removes the highlight layer. Otherwise show(index) marks a range that collect() left
    // on the window object and scrolls to it if it is off screen: in an 800 px window, a 100 px
    // sentence ends up with its top min(200, 350) = 200 px down.
    if (m_surface)
        m_surface->showSentence(index);
    else if (isBook())
        m_page->runJavaScript(QStringLiteral("(() => {%1 return %2; })()")
                                      .arg(QLatin1String(readingScript),
                                           index < 0 ? QStringLiteral("hide()") : QStringLiteral("show(%1)").arg(index)),
                              QWebEngineScript::ApplicationWorld);
}
