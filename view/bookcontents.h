#ifndef BOOKCONTENTS_H
#define BOOKCONTENTS_H

#include <QObject>
#include <QPointer>
#include <QStringList>

class QWebEnginePage;
class ReadingSurface;

// The headings of a book read through res:, as the book names them: its title page, then each
// paragraph that is one short line of its own without closing punctuation ("Chapter One: ...").
// The book has no heading markup, so once it has loaded each heading is marked as one (for a
// screen reader's heading keys too) and made a place the focus can go to.
// The page's own scripts stay off: the marking and the moves run in the program's own world.
class BookContents : public QObject
{
    Q_OBJECT

public:
    explicit BookContents(QWebEnginePage *page, QObject *parent = nullptr);

    // Empty until the book has loaded, and on any other page.
    QStringList headings() const { return m_headings; }

    // Brings heading `index` to the top of the view and gives it the page's focus.
    void goTo(int index);
    // The heading after (before) the one at the top of the view, or after the focused one.
    void goToNext();
    void goToPrevious();
    // While a screen reader's text stands in for the page, the moves take its caret, from
    // heading to heading; null for the page.
    void setSurface(ReadingSurface *surface);

Q_SIGNALS:
    void headingsChanged(const QStringList &headings);
    // The page has moved to a heading (-1 when there was none to go to).
    void wentTo(int index);

private:
    bool isBook() const;
    void findHeadings();
    void run(const QString &call);
    void stepOnSurface(int direction);
    void goToOnSurface(int index);

    QPointer<QWebEnginePage> m_page;
    QPointer<ReadingSurface> m_surface;
    QStringList m_headings;
};

#endif // BOOKCONTENTS_H
