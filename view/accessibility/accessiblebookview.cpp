/*
 * Exposes a QTextEdit holding the book to assistive technology as editable text with the text
 * interface. The only state is the widget's document and text cursor: every offset passes through
 * cursorAt, which clamps it to the caret range, and every caret or selection change goes back
 * through setTextCursor. Boundary queries all go through pieceAt, which wraps Qt's boundary helper
 * and stretches sentences over paragraph separators. textBeforeOffset and textAfterOffset step one
 * offset at a time through pieceAt until a different piece turns up. Geometry methods convert
 * between viewport, document and global coordinates.
 */
#include "accessiblebookview.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

#include <algorithm>

AccessibleBookView::AccessibleBookView(QTextEdit *view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{
}

QTextEdit *AccessibleBookView::view() const
{
    return static_cast<QTextEdit *>(widget());
}

// Lists child widgets that are not windows and not the viewport. The list is rebuilt on every
// call, so an index only holds against the current set of children.
QList<QWidget *> AccessibleBookView::children() const
{
    QList<QWidget *> found;
    for (QObject *child : view()->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && !widget->isWindow() && widget != view()->viewport())
            found.append(widget);
    }
    return found;
}

int AccessibleBookView::childCount() const
{
    return int(children().size());
}

QAccessibleInterface *AccessibleBookView::child(int index) const
{
    const QList<QWidget *> all = children();
    // An index outside the list gives null rather than an interface.
    return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all.at(index)) : nullptr;
}

int AccessibleBookView::indexOfChild(const QAccessibleInterface *child) const
{
    // Null gives -1, and so does a child that is not in the current list.
    return child ? int(children().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
}

QString AccessibleBookView::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return view()->toPlainText();
    return QAccessibleWidget::text(t);
}

QAccessible::State AccessibleBookView::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectableText = true;
    state.multiLine = true;
    // readOnly and editable always come out opposite, both taken from the widget's own flag.
    state.readOnly = view()->isReadOnly();
    state.editable = !view()->isReadOnly();
    return state;
}

void *AccessibleBookView::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QTextCursor AccessibleBookView::cursorAt(int offset) const
{
    QTextCursor cursor(view()->document());
    // For example, -5 becomes 0, and 200 in a 100-character text becomes 100, the caret place
    // after the last character.
    cursor.setPosition(std::clamp(offset, 0, characterCount()));
    return cursor;
}

QList<TextLink> AccessibleBookView::hyperlinks() const
{
    return textLinks(*view()->document());
}

// For example, a document holding only "ab" counts 3, so this returns 2.
int AccessibleBookView::characterCount() const
{
    // The document counts the separator after its last paragraph, where no caret goes.
    return view()->document()->characterCount() - 1;
}

void AccessibleBookView::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    const QTextCursor caret = view()->textCursor();
    // Only index 0 can ever hold a selection; any other index, or no selection, reports 0 to 0.
    const bool selected = selectionIndex == 0 && caret.hasSelection();
    *startOffset = selected ? caret.selectionStart() : 0;
    *endOffset = selected ? caret.selectionEnd() : 0;
}

int AccessibleBookView::selectionCount() const
{
    return view()->textCursor().hasSelection() ? 1 : 0;
}

void AccessibleBookView::addSelection(int startOffset, int endOffset)
{
    // There is a single selection, so adding one replaces whatever was selected.
    setSelection(0, startOffset, endOffset);
}

void AccessibleBookView::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    QTextCursor caret = view()->textCursor();
    caret.clearSelection();
    view()->setTextCursor(caret);
}

void AccessibleBookView::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    QTextCursor range = cursorAt(startOffset);
    // Anchor at the start and position at the end; if the end lies before the start, the selection
    // runs backwards, but selectionStart still reports the lower offset.
    range.setPosition(cursorAt(endOffset).position(), QTextCursor::KeepAnchor);
    view()->setTextCursor(range);
}

int AccessibleBookView::cursorPosition() const
{
    return view()->textCursor().position();
}

void AccessibleBookView::setCursorPosition(int position)
{
    view()->setTextCursor(cursorAt(position));
}

QString AccessibleBookView::text(int startOffset, int endOffset) const
{
    QTextCursor range = cursorAt(startOffset);
    range.setPosition(cursorAt(endOffset).position(), QTextCursor::KeepAnchor);
    // A line break (<br>) as the new line it is: a screen reader takes a line that holds only
    // a new line for a blank one, and reads the separator the toolkit stands for it as nothing.
    return range.selectedText()
            .replace(QChar(QChar::ParagraphSeparator), u'\n')
            .replace(QChar(QChar::LineSeparator), u'\n');
}

std::pair<int, int> AccessibleBookView::pieceAt(int offset, QAccessible::TextBoundaryType boundaryType) const
{
    QPair<int, int> piece = QAccessible::qAccessibleTextBoundaryHelper(cursorAt(offset), boundaryType);
    // A line broken with a line break is a paragraph of its own. A sentence goes on over the
    // break that ends it and the empty lines after it, as over line breaks in one paragraph: a
    // screen reader reading on by sentences goes on from its end.
    if (boundaryType == QAccessible::SentenceBoundary && piece.first >= 0) {
        const int count = characterCount();
        while (piece.second < count && view()->document()->characterAt(piece.second) == QChar::ParagraphSeparator)
            ++piece.second;
    }
    return {piece.first, piece.second};
}

QString AccessibleBookView::piece(std::pair<int, int> range, int *startOffset, int *endOffset) const
{
    *startOffset = range.first;
    *endOffset = range.second;
    // Both offsets are written even for a missing piece, so the caller sees -1 to -1 along with
    // the empty text.
    return range.first < 0 ? QString() : text(range.first, range.second);
}

QString AccessibleBookView::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                         int *endOffset) const
{
    if (offset < 0 || offset > characterCount())
        return piece({-1, -1}, startOffset, endOffset);
    return piece(pieceAt(offset, boundaryType), startOffset, endOffset);
}

QString AccessibleBookView::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const
{
    if (offset < 0 || offset > characterCount())
        return piece({-1, -1}, startOffset, endOffset);
    const std::pair<int, int> at = pieceAt(offset, boundaryType);
    // Walks back one offset at a time until it meets a different piece that ends no later than
    // this one starts. Finding none, it reports an empty piece at 0.
    for (int before = at.first - 1; before >= 0; --before) {
        const std::pair<int, int> found = pieceAt(before, boundaryType);
        if (found != at && found.second <= at.first)
            return piece(found, startOffset, endOffset);
    }
    return piece({0, 0}, startOffset, endOffset);
}

QString AccessibleBookView::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int *startOffset, int *endOffset) const
{
    const int count = characterCount();
    if (offset < 0 || offset > count)
        return piece({-1, -1}, startOffset, endOffset);
    const std::pair<int, int> at = pieceAt(offset, boundaryType);
    // A line ends before the break that ends it, which still belongs to it.
    for (int after = at.second; after < count; ++after) {
        const std::pair<int, int> found = pieceAt(after, boundaryType);
        if (found != at && found.first >= at.second)
            return piece(found, startOffset, endOffset);
    }
    // No later piece reports an empty piece at the very end.
    return piece({count, count}, startOffset, endOffset);
}

QRect AccessibleBookView::characterRect(int offset) const
{
    const int count = characterCount();
    if (offset < 0 || offset > count)
        return {};
    // After the last character, where the caret may stand, the caret's own place.
    QRect box = view()->cursorRect(cursorAt(offset));
    // A caret rectangle is thin, so the box is widened up to the next character's left edge when
    // both sit on one line. Example: a left edge at 10 and the next character at 18 gives a right
    // edge of 17, eight pixels wide. At a line wrap the caret box is kept as it is.
    if (offset < count) {
        const QRect next = view()->cursorRect(cursorAt(offset + 1));
        if (next.top() == box.top() && next.left() > box.left())
            box.setRight(next.left() - 1);
    }
    // cursorRect is in viewport coordinates and is mapped to screen coordinates here.
    return QRect(view()->viewport()->mapToGlobal(box.topLeft()), box.size());
}

int AccessibleBookView::offsetAtPoint(const QPoint &point) const
{
    // Adding the scroll values turns viewport coordinates into document coordinates for hitTest.
    // With ExactHit, a point off the text gives -1.
    const QPoint scrolled(view()->horizontalScrollBar()->value(), view()->verticalScrollBar()->value());
    return view()->document()->documentLayout()->hitTest(view()->viewport()->mapFromGlobal(point) + scrolled,
                                                         Qt::ExactHit);
}

void AccessibleBookView::scrollToSubstring(int startIndex, int endIndex)
{
    // Into view without moving the caret, which a screen reader would read out.
    const QRect box = view()->cursorRect(cursorAt(startIndex)).united(view()->cursorRect(cursorAt(endIndex)));
    // The box is in viewport coordinates, so adding its top brings the start of the range to the
    // top of the view. Only vertical scrolling is done.
    if (!view()->viewport()->rect().contains(box))
        view()->verticalScrollBar()->setValue(view()->verticalScrollBar()->value() + box.top());
}

QString AccessibleBookView::attributes(int offset, int *startOffset, int *endOffset) const
{
    const int count = characterCount();
    // Asked at the caret after the last character, the last character's.
    if (offset == count && count > 0)
        --offset;
    if (offset < 0 || offset >= count) {
        *startOffset = *endOffset = -1;
        return {};
    }
    // If no fragment contains the offset, the block's format and a one-character run are reported.
    const QTextBlock block = view()->document()->findBlock(offset);
    QTextCharFormat format = block.charFormat();
    *startOffset = offset;
    *endOffset = offset + 1;
    // The run reported is the whole fragment holding the offset, so a caller can skip to its end.
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const QTextFragment part = fragment.fragment();
        if (part.contains(offset)) {
            format = part.charFormat();
            *startOffset = part.position();
            *endOffset = part.position() + part.length();
            break;
        }
    }
    const QFont font = format.font();
    QString said = QStringLiteral("font-weight:%1;font-style:%2;")
                           .arg(font.bold() ? QStringLiteral("bold") : QStringLiteral("normal"),
                                font.italic() ? QStringLiteral("italic") : QStringLiteral("normal"));
    // This tests the horizontal-centre bit, so plain Qt::AlignCenter also counts as centred.
    if (block.blockFormat().alignment() & Qt::AlignHCenter)
        said += QStringLiteral("text-align:center;");
    return said;
}
