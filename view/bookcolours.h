#ifndef BOOKCOLOURS_H
#define BOOKCOLOURS_H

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

    explicit BookColours(QWebEnginePage *page, QObject *parent = nullptr);

    Scheme scheme() const { return m_scheme; }
    void setScheme(Scheme scheme);

    // The style sheet of a scheme; empty for the book's own colours.
    static QString styleSheet(Scheme scheme);

private:
    QString applyCall() const;

    QPointer<QWebEnginePage> m_page;
    Scheme m_scheme = Book;
};

#endif // BOOKCOLOURS_H
