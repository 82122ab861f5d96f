#ifndef BOOKVIEW_H
#define BOOKVIEW_H

#include "common/textlinks.h"
#include "view/reading/bookcolours.h"
#include "view/finddialog.h"

#include <QAccessible>
#include <QTextEdit>
#include <QUrl>

#include <memory>

// The book's pages, read through res:, as text with a caret: what every reader sees and what a
// screen reader reads by arrows and from the caret on. It reads nothing but the page it is
// given: no picture, style sheet or other file that the page names, and it runs no script.
//
// A read-only text edit rather than a text browser: a screen reader takes the browser for a
// label and reads all of it out whenever it gets the focus, while it reads a text from its
// caret. The links are followed here: Tab and Shift+Tab take the caret from link to link and
// mark the one chosen, which a screen reader is told of as a link; Return or a click follows.
class BookView : public QTextEdit
{
    Q_OBJECT

public:
    explicit BookView(QWidget *parent = nullptr);

    // The page of a res: address as the view is given it, read from its start.
    void showPage(const QUrl &url);
    // No page: the view shows a web page instead.
    void clearPage();
    QUrl page() const { return m_page; }
    // The page's markup as the executable holds it.
    QString html() const { return m_source; }
    QString title() const;
    void setTextSize(int pixelSize);
    // The page again in its own colours, whatever the reader's; the whole page, or only the
    // part of it selected.
    std::unique_ptr<QTextDocument> printableDocument(bool selectionOnly) const;

    // Selects a match, going round the page's end when there is none further, and brings it into
    // view with the caret on it, where a screen reader reads it.
    FindTarget::Result find(const QString &text, FindTarget::Step step, bool matchCase);
    // The link that Tab or Shift+Tab chose, while the caret stays at its start.
    QString chosenLink() const { return m_chosen.href; }
    // Chooses the link that starts at `start`, as Tab would, and brings it into view; false
    // where none starts there.
    bool chooseLink(int start);

    // Where each of `lines` stands as a line of its own, looked for in order after the one
    // before; -1 for one not found.
    QList<int> linePlaces(const QStringList &lines) const;
    // Puts the caret at `position` and its line at the top of the view.
    void bringToTop(int position);
    // The book's own colours where `colours` are invalid.
    void setColours(const BookColours::Colours &colours);

    // The sentences to read aloud, to the end of the page: from the selection if there is one,
    // else from the sentence at the caret while the caret shows, else from the top of the view.
    QStringList sentences();
    // Highlights sentence `index` of those last given and keeps it in view; -1 for none.
    void showSentence(int index);

Q_SIGNALS:
    // `start`: where the link's text starts.
    void linkFollowed(const QUrl &url, int start);
    // Another page, or none.
    void pageChanged();

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    using Link = TextLink;
    QList<Link> links() const;
    void choose(const Link &link);
    void forgetChosen();
    void follow(const Link &link);
    void render();
    void renderAgain();
    void paintColours();
    void showMarks();
    void tellFocus();

    QUrl m_page;
    QString m_source;
    // As it is shown.
    QString m_html;
    BookColours::Colours m_colours;
    // The sentences' places in the text, start and end.
    QList<std::pair<int, int>> m_sentences;
    int m_shownSentence = -1;
    QString m_pressedLink;
    Link m_chosen;
    // Stands for the chosen link with assistive technology.
    QWidget *m_linkMarker = nullptr;
};

#endif // BOOKVIEW_H
