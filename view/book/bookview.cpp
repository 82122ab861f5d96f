#include "bookview.h"

#include "view/accessibility/accessiblebookview.h"
#include "view/accessibility/accessiblelink.h"
#include "view/book/resscheme.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <optional>

namespace {

// The page's document, which answers every resource the page names with nothing: left
// unanswered, the document would read a file: or qrc: address itself, and a picture that
// comes empty would be read from its path.
class BookDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl &) override
    {
        if (type != ImageResource)
            return QByteArray();
        QImage nothing(1, 1, QImage::Format_ARGB32);
        nothing.fill(Qt::transparent);
        return nothing;
    }
};

// Qt's layout of a text goes down one level of its own for each list and table inside another:
// a page that nests them some hundreds deep would take the program down. Deeper than a book
// goes, they are left out, and what they hold stays.
QString withShallowNesting(const QString &html)
{
    constexpr int deepest = 6;
    static const QRegularExpression tag(
            QStringLiteral("<(/?)(?:(table|ul|ol|dl|div|blockquote)|tbody|thead|tfoot|tr|td|th|li|dt|dd)\\b[^>]*>"),
            QRegularExpression::CaseInsensitiveOption);
    QString shallow;
    shallow.reserve(html.size());
    QList<bool> kept;
    qsizetype from = 0;
    for (auto found = tag.globalMatch(html); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        shallow += QStringView(html).mid(from, match.capturedStart() - from);
        from = match.capturedEnd();
        // A row, cell or item goes with the list or table it stands in.
        bool keep = kept.isEmpty() || kept.last();
        if (match.capturedLength(2) > 0) {
            if (match.captured(1).isEmpty()) {
                keep = kept.count(true) < deepest;
                kept.append(keep);
            } else if (!kept.isEmpty()) {
                keep = kept.takeLast();
            }
        }
        // What was apart stays apart.
        shallow += keep ? match.captured() : QStringLiteral(" ");
    }
    shallow += QStringView(html).mid(from);
    return shallow;
}

// The size a browser gives the text, kept beside Qt's whole pixels.
constexpr int browserSize = QTextFormat::UserProperty + 1;

// A browser takes a face of a list only when it has that face itself, or one made to the same
// measures; Qt would take whatever the system offers for the first name, here often an old
// print face whose lines stand a fifth taller than the browser's.
QStringList browserFamilies(const QStringList &families, const QStringList &installed)
{
    static const QHash<QString, QString> sameMeasures = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
    };
    static const QStringList generic = {QStringLiteral("serif"), QStringLiteral("sans-serif"),
                                        QStringLiteral("monospace"), QStringLiteral("cursive"),
                                        QStringLiteral("fantasy")};
    for (qsizetype i = 0; i < families.size(); ++i) {
        const QString name = families.at(i).trimmed();
        if (generic.contains(name, Qt::CaseInsensitive))
            return families.mid(i);
        if (installed.contains(name, Qt::CaseInsensitive))
            return {name};
        const QString alike = sameMeasures.value(name.toLower());
        if (!alike.isEmpty() && installed.contains(alike, Qt::CaseInsensitive))
            return {alike};
    }
    return families;
}

// The pixel size a browser gives a font size of 1 to 7 of the page's own, for a text size: its
// own steps up to 16 pixels, a share of the text size above.
qreal browserFontSize(int pageSize, int textSize)
{
    static const int steps[8][7] = {
        {9, 9, 9, 11, 14, 18, 28}, {9, 9, 10, 12, 15, 20, 31}, {9, 9, 11, 13, 17, 22, 34},
        {9, 10, 12, 14, 18, 24, 37}, {9, 10, 13, 16, 20, 26, 40}, {9, 11, 14, 17, 21, 28, 42},
        {10, 12, 15, 17, 23, 30, 45}, {10, 13, 16, 18, 24, 32, 48},
    };
    static const qreal shares[7] = {0.75, 0.89, 1.0, 1.2, 1.5, 2.0, 3.0};
    const int size = qBound(1, pageSize, 7);
    if (textSize >= 9 && textSize <= 16)
        return steps[textSize - 9][size - 1];
    return textSize * shares[size - 1];
}

// A browser's line: the face's height above and below the line and its gap, each in whole
// pixels. Its font sizes come in fractions of a pixel, a Qt font's in whole pixels: the face's
// measures are taken large and brought down to the browser's size.
int browserLineHeight(const QTextCharFormat &format, const QFont &text)
{
    constexpr int large = 1000;
    QFont font = format.font().resolve(text);
    const qreal size = format.hasProperty(browserSize) ? format.doubleProperty(browserSize) : QFontInfo(font).pixelSize();
    font.setPixelSize(large);
    const QFontMetricsF metrics(font);
    const qreal scale = size / large;
    return qRound(metrics.ascent() * scale) + qRound(metrics.descent() * scale) + qRound(metrics.leading() * scale);
}

// Laid out as a browser lays out a page: in its faces and font sizes, each line as tall as the
// browser makes it. Qt rounds every line up to the next pixel, which over a page of lines
// moves the text a line or more, and makes an empty line at least as tall as the text of its
// block, where a browser makes it as tall as the line break on it. A line broken with a line
// break becomes a block of its own, to have a height of its own.
void layOutAsABrowser(QTextDocument *document)
{
    struct Span { int start; int end; QTextCharFormat format; };
    struct Line { int start; int height; };
    const QFont text = document->defaultFont();
    const int textSize = text.pixelSize() > 0 ? text.pixelSize() : QFontInfo(text).pixelSize();
    QList<Span> spans;
    QList<int> breaks;
    QList<Line> lines;
    QHash<int, int> heights;
    const QStringList installed = QFontDatabase::families();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        Line line{block.position(), 0};
        bool picture = false;
        // An empty line is as tall as the break on it, or as the text it ends the block after.
        int lastHeight = 0;
        const auto endLine = [&](int next) {
            if (line.height == 0)
                line.height = lastHeight;
            if (!picture)
                lines.append(line);
            line = {next, 0};
            picture = false;
        };
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            QTextCharFormat format = part.charFormat();
            bool changed = false;
            if (format.hasProperty(QTextFormat::FontFamilies)) {
                const QStringList families = format.fontFamilies().toStringList();
                const QStringList taken = browserFamilies(families, installed);
                changed = taken != families;
                format.setFontFamilies(taken);
            }
            if (format.hasProperty(QTextFormat::FontSizeAdjustment)) {
                const int size = format.intProperty(QTextFormat::FontSizeAdjustment) + 3;
                format.clearProperty(QTextFormat::FontSizeAdjustment);
                const qreal pixels = browserFontSize(size, textSize);
                format.setProperty(QTextFormat::FontPixelSize, qRound(pixels));
                format.setProperty(browserSize, pixels);
                changed = true;
            }
            if (changed)
                spans.append({part.position(), part.position() + part.length(), format});
            auto height = heights.constFind(part.charFormatIndex());
            if (height == heights.cend())
                height = heights.insert(part.charFormatIndex(), browserLineHeight(format, text));
            lastHeight = *height;
            const QString words = part.text();
            for (qsizetype at = 0; at < words.size(); ++at) {
                if (words.at(at) == QChar::LineSeparator) {
                    breaks.append(part.position() + int(at));
                    endLine(part.position() + int(at) + 1);
                } else {
                    picture = picture || words.at(at) == QChar::ObjectReplacementCharacter;
                    line.height = qMax(line.height, *height);
                }
            }
        }
        if (line.height > 0 || line.start > block.position())
            endLine(0);
    }

    QTextCursor edit(document);
    edit.beginEditBlock();
    for (const Span &span : std::as_const(spans)) {
        edit.setPosition(span.start);
        edit.setPosition(span.end, QTextCursor::KeepAnchor);
        edit.setCharFormat(span.format);
    }
    for (int at : std::as_const(breaks)) {
        edit.setPosition(at);
        edit.setPosition(at + 1, QTextCursor::KeepAnchor);
        const QTextCharFormat format = edit.charFormat();
        // The paragraph goes on: its space below goes to its last line, its space above, first
        // line's indent and list mark stay with its first, where a list's lines keep its indent.
        QTextBlockFormat before = edit.blockFormat();
        QTextBlockFormat after = before;
        if (const QTextList *list = edit.currentList())
            after.setIndent(after.indent() + list->format().indent());
        after.clearProperty(QTextFormat::ObjectIndex);
        after.setTopMargin(0);
        after.setTextIndent(0);
        before.setBottomMargin(0);
        edit.removeSelectedText();
        edit.setBlockFormat(before);
        edit.insertBlock(after, format);
    }
    for (const Line &line : std::as_const(lines)) {
        edit.setPosition(line.start);
        QTextBlockFormat format = edit.blockFormat();
        format.setLineHeight(line.height, QTextBlockFormat::FixedHeight);
        edit.setBlockFormat(format);
    }
    edit.endEditBlock();
}

// Every colour the page writes gives way to the reader's, as on a web page.
void giveWayTo(const BookColours::Colours &colours, QTextDocument *document)
{
    struct Part { int start; int end; bool link; };
    QList<Part> parts;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            parts.append({part.position(), part.position() + part.length(), part.charFormat().isAnchor()});
        }
    }
    QTextCursor span(document);
    span.beginEditBlock();
    for (const Part &part : std::as_const(parts)) {
        span.setPosition(part.start);
        span.setPosition(part.end, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setForeground(part.link ? colours.link : colours.text);
        span.mergeCharFormat(format);
    }
    span.endEditBlock();
}

QAccessibleInterface *accessibleBookView(const QString &, QObject *object)
{
    auto *view = qobject_cast<BookView *>(object);
    return view ? new AccessibleBookView(view) : nullptr;
}

} // namespace

BookView::BookView(QWidget *parent)
    : QTextEdit(parent)
{
    setObjectName(QStringLiteral("bookView"));
    QAccessible::installFactory(accessibleBookView);
    // Met by assistive technology while it was still being made, the view would go on being told
    // of as a plain text edit.
    QAccessibleInterface *met = QAccessible::queryAccessibleInterface(this);
    if (met && !dynamic_cast<AccessibleBookView *>(met))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(met));
    setDocument(new BookDocument(this));
    // A browser's margin around a page.
    document()->setDocumentMargin(8);
    setFrameShape(QFrame::NoFrame);
    setReadOnly(true);
    setUndoRedoEnabled(false);
    // A caret that the arrow keys move is what a screen reader reads by.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    paintColours();
    viewport()->setMouseTracking(true);
    // Back from a menu, the window is told of as active only after the text has the focus
    // again, and a screen reader then takes the window for the keyboard's place and reads none
    // of the caret's moves: the text is told of once more, after the window.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
        if (now && now == window()->windowHandle() && hasFocus())
            QTimer::singleShot(0, this, &BookView::tellFocus);
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (!m_chosen.href.isEmpty() && (textCursor().position() != m_chosen.start || textCursor().hasSelection()))
            forgetChosen();
    });
}

namespace {

// Qt's HTML reader adds text that follows a block (the book's centred title block) to that
// block, which would centre the whole book; a block of its own keeps the text where the page
// has it.
QString withTextAfterBlocksInBlocks(QString html)
{
    const QRegularExpression blockEnd(QStringLiteral("</div\\s*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression bodyEnd(QStringLiteral("</body\\s*>"), QRegularExpression::CaseInsensitiveOption);
    // A browser draws no line for a line break that ends a block; Qt's reader would.
    static const QRegularExpression lastBreak(
            QStringLiteral("<br\\s*/?>((?:\\s|</(?:font|b|i|u|em|strong|span|a)\\s*>)*</div\\s*>)"),
            QRegularExpression::CaseInsensitiveOption);
    html.replace(lastBreak, QStringLiteral("\\1"));
    const int blocks = html.count(blockEnd);
    if (blocks == 0)
        return html;
    html.replace(blockEnd, QStringLiteral("</div><div>"));
    const QString closing = QStringLiteral("</div>").repeated(blocks);
    const QRegularExpressionMatch end = bodyEnd.match(html);
    if (end.hasMatch())
        html.insert(end.capturedStart(), closing);
    else
        html.append(closing);
    return html;
}

} // namespace

void BookView::showPage(const QUrl &url)
{
    const ResScheme::Page page = ResScheme::page(url);
    m_source = page.contentType.contains("ISO-8859-1") ? QString::fromLatin1(page.bytes) : QString::fromUtf8(page.bytes);
    m_html = withTextAfterBlocksInBlocks(withShallowNesting(m_source));
    m_page = url;
    forgetChosen();
    m_sentences.clear();
    m_shownSentence = -1;
    render();
    moveCursor(QTextCursor::Start);
    Q_EMIT pageChanged();
}

void BookView::clearPage()
{
    if (m_page.isEmpty())
        return;
    m_page.clear();
    m_source.clear();
    m_html.clear();
    forgetChosen();
    m_sentences.clear();
    m_shownSentence = -1;
    clear();
    Q_EMIT pageChanged();
}

QString BookView::title() const
{
    return document()->metaInformation(QTextDocument::DocumentTitle);
}

std::unique_ptr<QTextDocument> BookView::printableDocument(bool selectionOnly) const
{
    auto printable = std::make_unique<BookDocument>();
    printable->setDefaultFont(document()->defaultFont());
    printable->setHtml(m_html);
    layOutAsABrowser(printable.get());
    const QTextCursor chosen = textCursor();
    if (!selectionOnly || !chosen.hasSelection())
        return printable;
    // The same page in its own colours holds the selection at the same places.
    QTextCursor part(printable.get());
    part.setPosition(chosen.selectionStart());
    part.setPosition(chosen.selectionEnd(), QTextCursor::KeepAnchor);
    const QString html = part.selection().toHtml();
    auto selection = std::make_unique<BookDocument>();
    selection->setDefaultFont(document()->defaultFont());
    selection->setHtml(html);
    layOutAsABrowser(selection.get());
    return selection;
}

FindTarget::Result BookView::find(const QString &text, FindTarget::Step step, bool matchCase)
{
    if (text.isEmpty())
        return {};
    QTextDocument::FindFlags flags;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    QList<int> starts;
    for (QTextCursor at = document()->find(text, 0, flags); !at.isNull(); at = document()->find(text, at, flags))
        starts.append(at.selectionStart());
    if (starts.isEmpty())
        return {};
    const QTextCursor caret = textCursor();
    const Qt::CaseSensitivity sensitivity = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool onMatch = caret.hasSelection() && caret.selectedText().compare(text, sensitivity) == 0;
    int index = -1;
    if (step == FindTarget::Previous) {
        for (int i = int(starts.size()) - 1; i >= 0 && index < 0; --i)
            index = starts.at(i) < caret.selectionStart() ? i : -1;
        if (index < 0)
            index = int(starts.size()) - 1;
    } else {
        int from = caret.selectionStart();
        if (step == FindTarget::FromTop)
            from = cursorForPosition(QPoint(0, 0)).position();
        else if (step == FindTarget::Next && onMatch)
            from = caret.selectionStart() + 1;
        for (int i = 0; i < starts.size() && index < 0; ++i)
            index = starts.at(i) >= from ? i : -1;
        if (index < 0)
            index = 0;
    }
    QTextCursor match(document());
    match.setPosition(starts.at(index));
    match.setPosition(starts.at(index) + int(text.size()), QTextCursor::KeepAnchor);
    setTextCursor(match);
    ensureCursorVisible();
    QTextCursor start = match;
    start.setPosition(match.selectionStart());
    const QRect box = cursorRect(start).united(cursorRect(match));
    return {index + 1, int(starts.size()), QRect(viewport()->mapToGlobal(box.topLeft()), box.size())};
}

void BookView::render()
{
    // Made apart and shown when done: every change to a shown text is told to the view, which
    // for a page of many lines costs seconds.
    auto *page = new BookDocument(this);
    page->setDocumentMargin(document()->documentMargin());
    page->setDefaultFont(document()->defaultFont());
    page->setUndoRedoEnabled(false);
    page->setHtml(m_html);
    layOutAsABrowser(page);
    if (m_colours.text.isValid())
        giveWayTo(m_colours, page);
    QTextDocument *shown = document();
    setDocument(page);
    if (shown->parent() == this)
        shown->deleteLater();
    // A new text starts at its top, as setting a text does.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void BookView::setColours(const BookColours::Colours &colours)
{
    m_colours = colours;
    paintColours();
    renderAgain();
}

void BookView::renderAgain()
{
    if (m_html.isEmpty())
        return;
    // The same text again: the reader keeps the caret, the selection and the place.
    const QTextCursor was = textCursor();
    const int anchor = was.anchor();
    const int position = was.position();
    const int scrolled = verticalScrollBar()->value();
    const Link chosen = m_chosen;
    render();
    QTextCursor caret(document());
    caret.setPosition(anchor);
    caret.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(caret);
    // The new text moved the caret to its start, which lets go of a chosen link.
    if (!chosen.href.isEmpty())
        choose(chosen);
    verticalScrollBar()->setValue(scrolled);
    showMarks();
}

void BookView::paintColours()
{
    // The page's own colours are meant for a white page, whatever the desktop's colours.
    const QPalette desktop = QApplication::palette(this);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, m_colours.page.isValid() ? m_colours.page : QColor(Qt::white));
    colours.setColor(QPalette::Text, m_colours.text.isValid() ? m_colours.text : QColor(Qt::black));
    colours.setColor(QPalette::Link, m_colours.link.isValid() ? m_colours.link : desktop.color(QPalette::Link));
    colours.setColor(QPalette::Highlight,
                     m_colours.selection.isValid() ? m_colours.selection : desktop.color(QPalette::Highlight));
    colours.setColor(QPalette::HighlightedText, m_colours.selectedText.isValid()
                             ? m_colours.selectedText : desktop.color(QPalette::HighlightedText));
    setPalette(colours);
}

QList<int> BookView::linePlaces(const QStringList &lines) const
{
    const QString text = document()->toPlainText();
    const auto startsLine = [&text](int at) {
        while (at > 0 && text.at(at - 1) == u' ')
            --at;
        return at == 0 || text.at(at - 1) == u'\n';
    };
    const auto endsLine = [&text](int at) {
        while (at < text.size() && text.at(at) == u' ')
            ++at;
        return at == text.size() || text.at(at) == u'\n';
    };
    QList<int> places;
    int from = 0;
    for (const QString &line : lines) {
        int found = -1;
        for (int at = text.indexOf(line, from); at >= 0 && found < 0; at = text.indexOf(line, at + 1)) {
            if (startsLine(at) && endsLine(at + line.size()))
                found = at;
        }
        places.append(found);
        if (found >= 0)
            from = found + line.size();
    }
    return places;
}

void BookView::bringToTop(int position)
{
    QTextCursor caret(document());
    caret.setPosition(position);
    setTextCursor(caret);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + cursorRect(caret).top());
}

QStringList BookView::sentences()
{
    const QString text = document()->toPlainText();
    const QTextCursor caret = textCursor();
    int from = caret.selectionStart();
    // Reading starts where the reader is: a selection is read from its first letter, a caret
    // from the start of its sentence.
    const bool fromSelection = caret.hasSelection();
    if (!fromSelection && !viewport()->rect().intersects(cursorRect(caret))) {
        const int top = cursorForPosition(QPoint(0, 0)).position();
        from = top > 0 ? int(text.lastIndexOf(u'\n', top - 1)) + 1 : 0;
    }
    m_sentences.clear();
    QStringList said;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
    for (qsizetype start = 0, end = finder.toNextBoundary(); end > 0; start = end, end = finder.toNextBoundary()) {
        if (end <= from)
            continue;
        qsizetype first = fromSelection ? std::max<qsizetype>(start, from) : start;
        qsizetype last = end;
        while (first < last && text.at(first).isSpace())
            ++first;
        while (last > first && text.at(last - 1).isSpace())
            --last;
        if (first == last)
            continue;
        m_sentences.append({int(first), int(last)});
        said.append(text.mid(first, last - first).simplified());
    }
    return said;
}

void BookView::showSentence(int index)
{
    m_shownSentence = index >= 0 && index < m_sentences.size() ? index : -1;
    showMarks();
    if (m_shownSentence < 0)
        return;
    QTextCursor start(document());
    start.setPosition(m_sentences.at(index).first);
    QTextCursor end(document());
    end.setPosition(m_sentences.at(index).second);
    const QRect box = cursorRect(start).united(cursorRect(end));
    const int height = viewport()->height();
    // Kept in view without moving the caret, which a screen reader would read out.
    if (box.top() < 0 || box.bottom() > height) {
        const int above = std::max(0, std::min(height / 4, (height - box.height()) / 2));
        verticalScrollBar()->setValue(verticalScrollBar()->value() + box.top() - above);
    }
}

void BookView::showMarks()
{
    QList<QTextEdit::ExtraSelection> marks;
    if (!m_chosen.href.isEmpty()) {
        // Marked as a browser marks the link that has the focus.
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(document());
        mark.cursor.setPosition(m_chosen.start);
        mark.cursor.setPosition(m_chosen.end, QTextCursor::KeepAnchor);
        mark.format.setBackground(palette().brush(QPalette::Highlight));
        mark.format.setForeground(palette().brush(QPalette::HighlightedText));
        marks.append(mark);
    }
    if (m_shownSentence >= 0) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(document());
        mark.cursor.setPosition(m_sentences.at(m_shownSentence).first);
        mark.cursor.setPosition(m_sentences.at(m_shownSentence).second, QTextCursor::KeepAnchor);
        mark.format.setBackground(QColor(64, 128, 255, 90));
        marks.append(mark);
    }
    setExtraSelections(marks);
}

// In the face and size a web page's text takes by default.
void BookView::setTextSize(int pixelSize)
{
    QFont serif;
    serif.setStyleHint(QFont::Serif);
    QFont font(serif.defaultFamily());
    font.setPixelSize(pixelSize);
    if (font == document()->defaultFont())
        return;
    document()->setDefaultFont(font);
    // The page's own sizes and its lines follow the text size.
    renderAgain();
}

QList<BookView::Link> BookView::links() const
{
    return textLinks(*document());
}

void BookView::tellFocus()
{
    if (!hasFocus())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

bool BookView::focusNextPrevChild(bool next)
{
    const int caret = textCursor().position();
    const bool fromChosen = !m_chosen.href.isEmpty();
    const QList<Link> all = links();
    std::optional<Link> found;
    if (next) {
        for (const Link &link : all) {
            if (fromChosen ? link.start > caret : link.start >= caret) {
                found = link;
                break;
            }
        }
    } else {
        for (auto link = all.crbegin(); link != all.crend(); ++link) {
            if (link->start < caret) {
                found = *link;
                break;
            }
        }
    }
    // Past the last link the focus goes on to the window's next control.
    if (!found)
        return QTextEdit::focusNextPrevChild(next);
    choose(*found);
    return true;
}

void BookView::choose(const Link &link)
{
    QTextCursor caret(document());
    caret.setPosition(link.start);
    setTextCursor(caret);
    m_chosen = link;
    showMarks();

    // A fresh marker for each choice: a screen reader keeps what it has read of an object.
    delete m_linkMarker;
    m_linkMarker = new QWidget(this);
    m_linkMarker->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_linkMarker->setFocusPolicy(Qt::NoFocus);
    QTextCursor end(document());
    end.setPosition(link.end);
    const QRect area = cursorRect(caret).united(cursorRect(end)).translated(viewport()->pos());
    m_linkMarker->setGeometry(area);
    m_linkMarker->show();
    auto *accessible = new AccessibleLink(m_linkMarker, this, link.start, link.end, [this, link] { follow(link); });
    QAccessible::registerAccessibleInterface(accessible);
    QAccessibleEvent focus(accessible, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

bool BookView::chooseLink(int start)
{
    const QList<Link> all = links();
    for (const Link &link : all) {
        if (link.start == start) {
            choose(link);
            return true;
        }
    }
    return false;
}

void BookView::forgetChosen()
{
    if (m_chosen.href.isEmpty())
        return;
    m_chosen = Link();
    showMarks();
    delete m_linkMarker;
    m_linkMarker = nullptr;
}

void BookView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_chosen.href.isEmpty()) {
        follow(m_chosen);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // The desktop's keys for a control's menu, which a text widget leaves to the platform and
    // not every platform answers; opened at the caret, where the reader is.
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        const QPoint caret = cursorRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, caret, viewport()->mapToGlobal(caret), modifiers);
        QApplication::sendEvent(viewport(), &menu);
        return;
    }
    // Ctrl+Right ends at the end of the word, as in the desktop's browsers and its own text
    // fields: a screen reader then reads the word passed over. Qt's own stop at the start of
    // the next word leaves it nothing to read.
    if (event->key() == Qt::Key_Right && (modifiers == Qt::ControlModifier
                                          || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))) {
        QTextCursor cursor = textCursor();
        const auto mode = modifiers & Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
        const int from = cursor.position();
        cursor.movePosition(QTextCursor::EndOfWord, mode);
        if (cursor.position() == from) {
            cursor.movePosition(QTextCursor::NextWord, mode);
            cursor.movePosition(QTextCursor::EndOfWord, mode);
        }
        setTextCursor(cursor);
        return;
    }
    QTextEdit::keyPressEvent(event);
}

// The text's size is the reader's Font Size: the text's own zoom, Ctrl with the wheel, would go
// past the largest and the smallest, and lose the book's typefaces on the way.
void BookView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        event->accept();
        return;
    }
    QTextEdit::wheelEvent(event);
}

void BookView::mousePressEvent(QMouseEvent *event)
{
    m_pressedLink = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    QTextEdit::mousePressEvent(event);
}

void BookView::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    // A click, not the end of a selection made by dragging.
    const QString href = anchorAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && !href.isEmpty() && href == m_pressedLink && !textCursor().hasSelection()) {
        const int at = cursorForPosition(event->position().toPoint()).position();
        const QList<Link> all = links();
        for (const Link &link : all) {
            if (link.href == href && link.start <= at && at <= link.end) {
                follow(link);
                break;
            }
        }
    }
    m_pressedLink.clear();
}

void BookView::mouseMoveEvent(QMouseEvent *event)
{
    QTextEdit::mouseMoveEvent(event);
    viewport()->setCursor(anchorAt(event->position().toPoint()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

void BookView::follow(const Link &link)
{
    emit linkFollowed(m_page.resolved(QUrl(link.href)), link.start);
}
