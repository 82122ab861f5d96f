#include "bookcontents.h"

#include "view/book/bookview.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace {

// One source line, short, starting like a name and ending without the punctuation of a
// sentence (closing quotes and brackets aside).
bool namesAHeading(const QString &text)
{
    static const QRegularExpression start(QStringLiteral("^[A-Z0-9]"));
    static const QRegularExpression closing(QStringLiteral("[.,;:!?]['\")\\]]*$"));
    const QString line = text.trimmed();
    return !line.isEmpty() && line.size() <= 60 && !line.contains(u'\r') && !line.contains(u'\n')
            && start.match(line).hasMatch() && !closing.match(line).hasMatch();
}

QString plain(const QString &html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

// A piece of a page's body: a run of text, a line break, or an element with all it holds.
struct Node
{
    enum Kind { Text, Break, Element } kind;
    QString source;
};

// The body's top-level nodes, as a browser would have them for this simple markup.
QList<Node> bodyNodes(const QString &html)
{
    static const QRegularExpression bodyStart(QStringLiteral("<body[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bodyEnd(QStringLiteral("</body\\s*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<(/?)([a-zA-Z][a-zA-Z0-9]*)[^>]*?(/?)>"));
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch start = bodyStart.match(html);
    const qsizetype from = start.hasMatch() ? start.capturedEnd() : 0;
    const QRegularExpressionMatch end = bodyEnd.match(html, from);
    QString body = html.mid(from, end.hasMatch() ? end.capturedStart() - from : -1);
    body.remove(comment);

    static const QStringList empty = {QStringLiteral("br"), QStringLiteral("img"), QStringLiteral("hr"),
                                      QStringLiteral("input"), QStringLiteral("meta"), QStringLiteral("link")};
    // The body is looked at from one place after another: checking the whole of it for broken
    // characters again at each would make a big page take minutes, so it is checked once here.
    if (!QStringView(body).isValidUtf16())
        body = QString::fromUtf8(body.toUtf8());
    const auto matchFrom = [&body](qsizetype from) {
        return tag.match(body, from, QRegularExpression::NormalMatch,
                         QRegularExpression::DontCheckSubjectStringMatchOption);
    };
    QList<Node> nodes;
    qsizetype at = 0;
    while (at < body.size()) {
        const QRegularExpressionMatch open = matchFrom(at);
        if (!open.hasMatch() || open.capturedStart() > at) {
            const qsizetype until = open.hasMatch() ? open.capturedStart() : body.size();
            nodes.append({Node::Text, body.mid(at, until - at)});
            at = until;
            continue;
        }
        const QString name = open.captured(2).toLower();
        at = open.capturedEnd();
        if (name == u"br") {
            nodes.append({Node::Break, open.captured()});
            continue;
        }
        if (!open.captured(1).isEmpty())
            continue;
        // The element runs to its matching end tag, or to the body's end.
        qsizetype until = body.size();
        if (!empty.contains(name) && open.captured(3).isEmpty()) {
            int depth = 1;
            for (QRegularExpressionMatch inner = matchFrom(at); inner.hasMatch();
                 inner = matchFrom(inner.capturedEnd())) {
                if (inner.captured(2).toLower() != name || !inner.captured(3).isEmpty())
                    continue;
                depth += inner.captured(1).isEmpty() ? 1 : -1;
                if (depth == 0) {
                    until = inner.capturedEnd();
                    break;
                }
            }
        } else {
            until = at;
        }
        nodes.append({Node::Element, body.mid(open.capturedStart(), until - open.capturedStart())});
        at = until;
    }
    return nodes;
}

} // namespace

BookContents::BookContents(BookView *view, QObject *parent)
    : QObject(parent)
    , m_view(view)
{
    connect(view, &BookView::pageChanged, this, [this] {
        const QStringList headings = m_view->page().isEmpty() ? QStringList() : headingsOf(m_view->html());
        if (headings == m_headings)
            return;
        m_headings = headings;
        Q_EMIT headingsChanged(m_headings);
    });
}

QStringList BookContents::headingsOf(const QString &html)
{
    const QList<Node> nodes = bodyNodes(html);
    const auto blank = [](const Node &node) { return node.kind == Node::Text && node.source.trimmed().isEmpty(); };
    QStringList found;
    qsizetype at = 0;
    while (at < nodes.size() && blank(nodes.at(at)))
        ++at;
    // The title page: a block before the book's text, named by its first line of text.
    if (at < nodes.size() && nodes.at(at).kind == Node::Element) {
        const QStringList lines = QTextDocumentFragment::fromHtml(nodes.at(at).source).toPlainText().split(u'\n');
        for (const QString &line : lines) {
            if (!line.trimmed().isEmpty()) {
                found.append(line.simplified());
                break;
            }
        }
        ++at;
    }
    // The book's text: paragraphs parted by two line breaks in a row. A heading is a paragraph
    // of one line of plain text.
    QList<Node> paragraph;
    int breaks = 0;
    const auto close = [&] {
        if (paragraph.size() == 1 && paragraph.first().kind == Node::Text
            && namesAHeading(paragraph.first().source))
            found.append(plain(paragraph.first().source));
        paragraph.clear();
    };
    for (; at < nodes.size(); ++at) {
        const Node &node = nodes.at(at);
        if (blank(node))
            continue;
        if (node.kind == Node::Break) {
            if (++breaks >= 2)
                close();
            continue;
        }
        breaks = 0;
        paragraph.append(node);
    }
    close();
    return found;
}

void BookContents::goTo(int index)
{
    const QList<int> places = m_view->linePlaces(m_headings);
    if (index < 0 || index >= places.size() || places.at(index) < 0) {
        Q_EMIT wentTo(-1);
        return;
    }
    m_view->bringToTop(places.at(index));
    Q_EMIT wentTo(index);
}

void BookContents::goToNext()
{
    step(1);
}

void BookContents::goToPrevious()
{
    step(-1);
}

// The reader is where the caret is: the next heading is the first after it, the previous one
// the last before it, that is the start of the chapter the caret is in.
void BookContents::step(int direction)
{
    if (m_headings.isEmpty())
        return;
    const QList<int> places = m_view->linePlaces(m_headings);
    const int caret = m_view->textCursor().position();
    int found = -1;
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
    goTo(found);
}
