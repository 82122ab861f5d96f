#ifndef READINGSURFACE_H
#define READINGSURFACE_H

#include "bookcolours.h"

#include <QAccessible>
#include <QTextEdit>
#include <QUrl>

// The book as a screen reader can read it. The engine's page offers a screen reader names but
// no text and no caret, so arrow keys and continuous reading find nothing there; Qt's own text
// widget offers both. Shown in the view's place only while a screen reader runs.
//
// A read-only text edit rather than a text browser: a screen reader takes the browser for a
// label and reads all of it out whenever it gets the focus, while it reads a text from its
// caret. The links are followed here: Tab and Shift+Tab take the caret from link to link and
// mark the one chosen, which a screen reader is told of as a link; Return or a click follows.
class ReadingSurface : public QTextEdit
{
    Q_OBJECT

public:
    explicit ReadingSurface(QWidget *parent = nullptr);

    // The page of a res: address as the view is given it, read from its start.
    void showPage(const QUrl &url);
    QUrl page() const { return m_page; }
    void setTextFont(const QString &family, int pixelSize);
    // The link that Tab or Shift+Tab chose, while the caret stays at its start.
    QString chosenLink() const { return m_chosen.href; }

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
    void linkFollowed(const QUrl &url);

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    QVariant loadResource(int type, const QUrl &name) override;

private:
    struct Link
    {
        int start = 0;
        int end = 0;
        QString href;
    };
    QList<Link> links() const;
    void choose(const Link &link);
    void forgetChosen();
    void follow(const QString &href);
    void render();
    void paintColours();
    void showMarks();
    void tellFocus();

    QUrl m_page;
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

#endif // READINGSURFACE_H
