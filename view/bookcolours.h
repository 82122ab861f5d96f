#ifndef BOOKCOLOURS_H
#define BOOKCOLOURS_H

#include <QColor>
#include <QObject>
#include <QPointer>

class QWebEnginePage;

// The colours the book's pages (those read through res:) are shown in, for this run only. Web
// pages keep their own, and print and print preview always take the book's own: the chosen
// colours hold for the screen alone. Sizes are left alone, so the text size keeps working.
// The colours come as a style sheet that the program's own world adopts into each book page
// as the page is made; the page's own scripts stay off.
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

    explicit BookColours(QWebEnginePage *page, QObject *parent = nullptr);

    Scheme scheme() const { return m_scheme; }
    void setScheme(Scheme scheme);

    static Colours colours(Scheme scheme);
    // The style sheet of a scheme; empty for the book's own colours.
    static QString styleSheet(Scheme scheme);

Q_SIGNALS:
    void schemeChanged(BookColours::Scheme scheme);

private:
    QString applyCall() const;

    QPointer<QWebEnginePage> m_page;
    Scheme m_scheme = Book;
};

#endif // BOOKCOLOURS_H
