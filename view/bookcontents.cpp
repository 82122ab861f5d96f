/*
 * Finds the headings of a res: book and moves the reader between them. headingsScript goes in
 * front of every call run in the application world. It marks the first text of the title block as
 * a level-1 heading and each one-line, name-like paragraph as level 2. It keeps them on the
 * world's window object and marks them again once any of them has left the document. When a load
 * finishes, findHeadings stores their texts in m_headings, and each new load clears them. The
 * moves run on the page, or, once a ReadingSurface is set, on the places that surface reports for
 * those texts; both ways report through wentTo.
 */
#include "bookcontents.h"

#include "readingsurface.h"

#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {

// Shared by every call; the marked headings are kept in the world's own window object, which
// the page cannot see.
const char headingsScript[] = R"(
const blank = (node) => node.nodeType === Node.TEXT_NODE && !node.data.trim();
const lineOf = (text) => text.replace(/\s+/g, ' ').trim();
// One source line, short, starting like a name and ending without the punctuation of a
// sentence (closing quotes and brackets aside).
const namesAHeading = (text) => {
    const line = text.trim();
    return line.length > 0 && line.length <= 60 && !/[\r\n]/.test(line) && /^[A-Z0-9]/.test(line)
        && !/[.,;:!?]['")\]]*$/.test(line);
};
const mark = (element, level) => {
    element.setAttribute('role', 'heading');
    element.setAttribute('aria-level', String(level));
    element.tabIndex = -1;
    return element;
};
const markHeadings = () => {
    const body = document.body;
    if (!body)
        return [];
    const found = [];
    let node = body.firstChild;
    while (node && blank(node))
        node = node.nextSibling;
    // The title page: a block before the book's text, named by its first line.
    if (node && node.nodeType === Node.ELEMENT_NODE && node.nodeName !== 'BR') {
        const walker = document.createTreeWalker(node, NodeFilter.SHOW_TEXT);
        for (let text = walker.nextNode(); text; text = walker.nextNode()) {
            if (text.data.trim()) {
                found.push(mark(text.parentElement, 1));
                break;
            }
        }
        node = node.nextSibling;
    }
    // The book's text: paragraphs parted by two line breaks in a row. A heading is a paragraph
    // of one line of plain text.
    let paragraph = [];
    let breaks = 0;
    const close = () => {
        const only = paragraph[0];
        if (paragraph.length === 1 && only.nodeType === Node.TEXT_NODE && namesAHeading(only.data)) {
            const holder = document.createElement('span');
            only.replaceWith(holder);
            holder.appendChild(only);
            found.push(mark(holder, 2));
        }
        paragraph = [];
    };
    for (; node; node = node.nextSibling) {
        if (blank(node))
            continue;
        if (node.nodeName === 'BR') {
            if (++breaks >= 2)
                close();
            continue;
        }
        breaks = 0;
        paragraph.push(node);
    }
    close();
    return found;
};
const headings = () => {
    const known = window.ambervaleHeadings;
    if (known && known.length && known.every((heading) => heading.isConnected))
        return known;
    return (window.ambervaleHeadings = markHeadings());
};
const goTo = (index) => {
    const heading = headings()[index];
    if (!heading)
        return -1;
    heading.scrollIntoView({ block: 'start', inline: 'nearest' });
    heading.focus({ preventScroll: true });
    // The caret too, where a screen reader and Read Aloud go on from.
    window.getSelection().collapse(heading, 0);
    return index;
};
// The reader is at the focused heading while it shows, else where the view's top is: a heading
// less than half its height below the top has been reached.
const step = (direction) => {
    const list = headings();
    const shows = (box) => box.bottom > 0 && box.top < window.innerHeight;
    let at = list.indexOf(document.activeElement);
    if (at >= 0 && shows(list[at].getBoundingClientRect()))
        return goTo(at + direction);
    const tops = list.map((heading) => {
        const box = heading.getBoundingClientRect();
        return box.top / Math.max(box.height, 1);
    });
    if (direction > 0)
        return goTo(tops.findIndex((top) => top > 0.5));
    for (at = tops.length - 1; at >= 0 && tops[at] > -0.5; --at) { }
    return goTo(at);
};
)";

} // namespace

BookContents::BookContents(QWebEnginePage *page, QObject *parent)
    : QObject(parent)
    , m_page(page)
{
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        // Clearing only a non-empty list keeps each navigation from signalling an empty list
        // again.
        if (m_headings.isEmpty())
            return;
        m_headings.clear();
        Q_EMIT headingsChanged(m_headings);
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        // Only successful loads of res: pages are searched; anything else keeps the list that
        // loadStarted emptied.
        if (ok && isBook())
            findHeadings();
    });
}

bool BookContents::isBook() const
{
    // m_page is a QPointer, so a destroyed page reads as no book.
    return m_page && m_page->url().scheme() == u"res";
}

void BookContents::findHeadings()
{
    // A QPointer, so an answer that arrives after this object is deleted is dropped.
    QPointer<BookContents> self(this);
    // The address is captured so that an answer for a page the view has since left is ignored at
    // 584.
    const QUrl url = m_page->url();
    // The helpers are defined inside an arrow function, which returns each heading's text with its
    // whitespace collapsed to single spaces by lineOf.
    const QString call = QStringLiteral("(() => {%1 return headings().map((heading) => lineOf(heading.textContent)); })()")
                                 .arg(QLatin1String(headingsScript));
    m_page->runJavaScript(call, QWebEngineScript::ApplicationWorld, [self, url](const QVariant &names) {
        if (!self || !self->m_page || self->m_page->url() != url)
            return;
        // toStringList() gives an empty list when the result is no list.
        self->m_headings = names.toStringList();
        Q_EMIT self->headingsChanged(self->m_headings);
    });
}

void BookContents::setSurface(ReadingSurface *surface)
{
    // Passing null sends the moves back to the page.
    m_surface = surface;
}

void BookContents::goTo(int index)
{
    // Whenever a surface is set, it takes the move instead of the page.
    if (m_surface)
        goToOnSurface(index);
    else
        run(QStringLiteral("goTo(%1)").arg(index));
}

void BookContents::goToNext()
{
    if (m_surface)
        stepOnSurface(1);
    else
        run(QStringLiteral("step(1)"));
}

void BookContents::goToPrevious()
{
    if (m_surface)
        stepOnSurface(-1);
    else
        run(QStringLiteral("step(-1)"));
}

void BookContents::goToOnSurface(int index)
{
    const QList<int> places = m_surface->linePlaces(m_headings);
    // A place below zero is taken as a heading the surface text does not hold. That, an index out
    // of range or a page that is not a book all answer wentTo(-1).
    if (!isBook() || index < 0 || index >= places.size() || places.at(index) < 0) {
        Q_EMIT wentTo(-1);
        return;
    }
    m_surface->bringToTop(places.at(index));
    Q_EMIT wentTo(index);
}

// A screen reader's reader is where the caret is: the next heading is the first after it, the
// previous one the last before it, that is the start of the chapter the caret is in.
void BookContents::stepOnSurface(int direction)
{
    const QList<int> places = m_surface->linePlaces(m_headings);
    const int caret = m_surface->textCursor().position();
    int found = -1;
    // Forward takes the first place strictly after the caret; backward keeps the last one in list
    // order strictly before it. With places {10, 50, 90} and the caret at 50, next finds index 2
    // and previous finds index 0, because the heading at the caret counts neither way.
    for (int index = 0; index < places.size(); ++index) {
        if (places.at(index) < 0)
            continue;
        if (direction > 0 && places.at(index) > caret) {
            found = index;
            break;
        }
        if (direction < 0 && places.at(index) < caret)
            found = index;
    }
    // When nothing matched, found stays -1, and goToOnSurface answers wentTo(-1).
    goToOnSurface(found);
}

void BookContents::run(const QString &call)
{
    // On a page that is not a book nothing runs, and no wentTo is emitted.
    if (!isBook())
        return;
    QPointer<BookContents> self(this);
    // goTo(3), for example, becomes "(() => {<helpers> return goTo(3); })()". The script's goTo
    // returns the index it reached, or -1.
    m_page->runJavaScript(QStringLiteral("(() => {%1 return %2; })()").arg(QLatin1String(headingsScript), call),
                          QWebEngineScript::ApplicationWorld, [self](const QVariant &index) {
                              // A result that is not valid, as when the script fails, is reported
                              // as -1.
                              if (self)
                                  Q_EMIT self->wentTo(index.isValid() ? index.toInt() : -1);
                          });
}
