#ifndef ACCESSIBLEBOOKVIEW_H
#define ACCESSIBLEBOOKVIEW_H

#include "common/textlinks.h"

#include <QAccessibleWidget>
#include <QTextCursor>

#include <utility>

class QTextEdit;

// A read-only text widget as assistive technology reads it: by the lines, words and characters
// on the screen, from the caret. The toolkit's own interface for a text edit asks its cursor for
// a place past the text's end when a screen reader asks about the caret there, and gives the
// line break of an empty line as a character a screen reader cannot read, so that it says
// nothing where a desktop text says "blank": line breaks are given as new lines here.
class AccessibleBookView : public QAccessibleWidget, public QAccessibleTextInterface, public AccessibleHypertext
{
public:
    explicit AccessibleBookView(QTextEdit *view);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    QList<TextLink> hyperlinks() const override;

private:
    QTextEdit *view() const;
    // What the view holds besides its text: the marks it puts over it (a chosen link's). Not
    // the viewport, which the text stands for itself and which says it has the focus whenever
    // the text has it.
    QList<QWidget *> children() const;
    // A cursor at `offset`, kept within the text.
    QTextCursor cursorAt(int offset) const;
    // The piece of text of the given kind at `offset`, which lies within the text.
    std::pair<int, int> pieceAt(int offset, QAccessible::TextBoundaryType boundaryType) const;
    // The piece as a screen reader is told of it; an offset outside the text gives none.
    QString piece(std::pair<int, int> range, int *startOffset, int *endOffset) const;
};

#endif // ACCESSIBLEBOOKVIEW_H
