/*
 * Reads a page aloud one sentence at a time. start() checks availability, ends any reading under
 * way and takes the view's sentences; the first reading creates a SpeechService to check the
 * speech service, and only once that reports ready is the speech engine made. After that, each
 * sentence is said when the engine goes from Speaking back to Ready. The fields m_next, m_reading
 * and m_speaking carry this loop between engine signals, and a reason stored by setUnavailable
 * stays set for the object's life.
 */
#include "readaloud.h"

#include "view/book/bookview.h"
#include "view/reading/speechservice.h"

#include <QLocale>
#include <QTextToSpeech>

namespace {

const char engineName[] = "speechd";
// The book's resource language, 1033.
QLocale bookLanguage()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace

ReadAloud::ReadAloud(BookView *view, QObject *parent)
    : QObject(parent)
    , m_view(view)
{
    // Going to another page ends the reading.
    connect(view, &BookView::pageChanged, this, &ReadAloud::stop);
}

bool ReadAloud::isBook() const
{
    return !m_view->page().isEmpty();
}

bool ReadAloud::isAvailable() const
{
    return isBook() && unavailableReason().isEmpty();
}

QString ReadAloud::unavailableReason() const
{
    // Once a reason is stored or the engine exists, the stored value is the answer, empty for a
    // working engine; only before either is the service's quick check asked.
    if (!m_unavailable.isEmpty() || m_speech)
        return m_unavailable;
    return SpeechService::whyUnavailable();
}

void ReadAloud::start()
{
    if (!isAvailable())
        return;
    // This clears any earlier sentence list and silences the engine, so the new reading starts
    // from its first sentence.
    stop();
    m_reading = true;
    Q_EMIT readingChanged(true);
    readSentences(m_view->sentences());
}

void ReadAloud::stop()
{
    m_speaking = false;
    m_sentences.clear();
    // The list and m_speaking are reset even when nothing is being read; the view and
    // readingChanged are only touched when a reading ran.
    if (!m_reading)
        return;
    m_reading = false;
    if (m_speech)
        m_speech->stop();
    m_view->showSentence(-1);
    Q_EMIT readingChanged(false);
}

void ReadAloud::readSentences(const QStringList &sentences)
{
    m_sentences = sentences;
    m_next = 0;
    // An empty page ends the reading just started, emitting readingChanged(false).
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
    // While the service is still being reached, a later start only waits: the ready handler below
    // speaks if reading is still on then.
    if (m_service)
        return;
    m_service = new SpeechService(this);
    connect(m_service, &SpeechService::ready, this, [this] {
        makeSpeech();
        // makeSpeech may have failed, or stop() may have run while the service was being reached.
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
    QLocale::setDefault(bookLanguage());
    auto *speech = new QTextToSpeech(QLatin1String(engineName), this);
    QLocale::setDefault(desktop);
    if (speech->state() == QTextToSpeech::Error) {
        const QString why = speech->errorString();
        delete speech;
        setUnavailable(why.isEmpty() ? tr("The speech service (speech-dispatcher) has no voice") : why);
        stop();
        return;
    }
    m_speech = speech;
    // The locale is also set on the engine itself, so the voice follows the book's language.
    m_speech->setLocale(bookLanguage());
    connect(m_speech, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
        if (state == QTextToSpeech::Speaking) {
            m_speaking = true;
        } else if (state == QTextToSpeech::Error) {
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
    if (m_next >= m_sentences.size()) {
        stop();
        return;
    }
    // With three sentences, m_next goes 0, 1, 2; the call after the third finds 3 >= 3 and stops.
    const int index = m_next++;
    m_view->showSentence(index);
    m_speech->say(m_sentences.at(index));
    Q_EMIT sentenceStarted(index, m_sentences.at(index));
}

void ReadAloud::setUnavailable(const QString &reason)
{
    // Emitted on every call, even when the reason has not changed.
    m_unavailable = reason;
    Q_EMIT availabilityChanged();
}
