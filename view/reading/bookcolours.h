#ifndef BOOKCOLOURS_H
#define BOOKCOLOURS_H

#include <QColor>
#include <QObject>

// The colours the book's pages are shown in, for this run only. Web pages keep their own, and
// print and print preview always take the book's own: the chosen colours hold for the screen
// alone. Sizes are left alone, so the text size keeps working.
class BookColours : public QObject
{
    Q_OBJECT

public:
    enum Scheme { Book, Sepia, Night };
    Q_ENUM(Scheme)

    // What a scheme paints; all invalid for the book's own colours, the selection's invalid
    // where the desktop's is kept.
    struct Colours
    {
        QColor page;
        QColor text;
        QColor link;
        QColor visited;
        QColor selection;
        QColor selectedText;
    };

    using QObject::QObject;

    Scheme scheme() const { return m_scheme; }
    void setScheme(Scheme scheme);

    // Every colour the book writes gives way. Night keeps at least 7:1 between any text and
    // what it stands on: the text 13.6:1, links 9.8:1, selected text 8.1:1. Sepia keeps 7:1 too.
    static Colours colours(Scheme scheme);

Q_SIGNALS:
    void schemeChanged(BookColours::Scheme scheme);

private:
    Scheme m_scheme = Book;
};

#endif // BOOKCOLOURS_H
