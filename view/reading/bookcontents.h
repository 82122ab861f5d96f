#ifndef BOOKCONTENTS_H
#define BOOKCONTENTS_H

#include <QObject>
#include <QStringList>

class BookView;

// The headings of a book page, as the book names them: its title page, then each paragraph
// that is one short source line of its own without closing punctuation ("Chapter One: ...").
// The book has no heading markup; the headings are found in its source as it is shown.
class BookContents : public QObject
{
    Q_OBJECT

public:
    explicit BookContents(BookView *view, QObject *parent = nullptr);

    // Empty while no book page is shown.
    QStringList headings() const { return m_headings; }
    // The headings of a book page's markup.
    static QStringList headingsOf(const QString &html);

    // Brings heading `index` to the top of the view, with the caret on it.
    void goTo(int index);
    // The heading after the caret, or before it: the start of the chapter the caret is in.
    void goToNext();
    void goToPrevious();

Q_SIGNALS:
    void headingsChanged(const QStringList &headings);
    // The view has moved to a heading (-1 when there was none to go to).
    void wentTo(int index);

private:
    void step(int direction);

    BookView *m_view = nullptr;
    QStringList m_headings;
};

#endif // BOOKCONTENTS_H
