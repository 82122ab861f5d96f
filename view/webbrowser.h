#ifndef WEBBROWSER_H
#define WEBBROWSER_H

#include "view/documentview.h"
#include "view/finddialog.h"

#include <QList>
#include <QPointer>
#include <QUrl>

class Announcer;
class BookColours;
class BookContents;
class BookPrinter;
class BookView;
class ChoiceGroup;
class GuardedPage;
class PrintHandler;
class ReadAloud;
class QAction;
class QMenu;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// The document view. The book's pages (res:) are shown as text in a view of their own, which
// every reader, and every screen reader, reads alike; the web engine shows web pages only: its
// view and page are made when one is asked for and go when the book is shown again. One
// history of the view's own runs across both. The engine's profile keeps everything in memory:
// the program writes nothing to disk.
class WebBrowser : public DocumentView, public FindTarget
{
    Q_OBJECT

public:
    // The text size scale of the zoom command, smallest to largest; the middle one is normal.
    static constexpr int textSizePercent[] = { 70, 85, 100, 120, 150 };
    static constexpr int normalTextSize = 2;

    explicit WebBrowser(QWidget *parent = nullptr);
    ~WebBrowser() override;

    bool Navigate(QString &address) override;
    bool Navigate2(QString address) override;
    bool GoBack() override;
    bool GoForward() override;
    bool ExecWB(qint32 command, qint32 option, std::optional<qint32> input = std::nullopt) override;
    bool SetFocus() override;

    // The address of the page shown, the book's or a web page's; empty before the first.
    QUrl url() const;
    QString title() const;
    // The pages Back and Forward step through, book and web alike.
    int historyCount() const { return int(m_history.size()); }
    bool showsBook() const;

    BookView *bookView() const { return m_book; }
    // Null while the book is shown.
    QWebEngineView *webView() const { return m_view; }
    QWebEnginePage *webPage() const;
    // Null until Ctrl+F first opens it.
    FindDialog *findDialog() const;
    BookContents *contents() const { return m_contents; }
    BookColours *colours() const { return m_colours; }
    // Book, Sepia and Night, in the order the context menu lists them; Book checked at start.
    QList<QAction *> colourChoices() const;
    ReadAloud *readAloud() const { return m_readAloud; }
    int textSize() const { return m_textSize; }
    // What the view shows in place of a page whose renderer has ended.
    static QString endedPageHtml();
    // The page's size within a view of `size`: as large as fits and is a whole number of
    // device pixels at `ratio` in both directions.
    static QSize pageSize(const QSize &size, qreal ratio);

    void find(const QString &text, Step step, bool matchCase, const FindCallback &done) override;
    void clearFind() override;
    QWidget *findArea() const override;

Q_SIGNALS:
    void loadFinished(bool ok);
    // A print job has written its last page (or failed).
    void printingFinished(bool success);
    // Another page is shown, book or web.
    void pageChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Entry
    {
        QUrl url;
        QString title;
        // Where the link the reader left a book page by starts; -1 for none.
        int link = -1;
    };
    void makeEngine();
    void dropEngine();
    bool open(const QUrl &url);
    bool goTo(int index);
    void showEntry(int index);
    void showBook(const QUrl &url);
    void showWeb(const QUrl &url);
    void showView(QWidget *shown, QWidget *hidden);
    void followWebPage(const QUrl &url);
    void webLoadFinished(bool ok);
    bool isPrinting() const;
    void readerCommanded();
    void placePage();
    void setTextSize(int level);
    void announce(const QString &text);
    void announcePage();
    QString pageName() const;
    void showContextMenu(const QPoint &globalPosition);
    void addReadingItems(QMenu *menu);
    void showFindDialog();
    void makeCommands();
    QWidget *shownView() const;

    BookView *m_book = nullptr;
    BookPrinter *m_bookPrinter = nullptr;
    QWebEngineProfile *m_profile = nullptr;
    QWebEngineView *m_view = nullptr;
    GuardedPage *m_page = nullptr;
    PrintHandler *m_printHandler = nullptr;
    QPointer<FindDialog> m_findDialog;
    BookContents *m_contents = nullptr;
    BookColours *m_colours = nullptr;
    ChoiceGroup *m_colourChoices = nullptr;
    ReadAloud *m_readAloud = nullptr;
    Announcer *m_announcer = nullptr;
    QAction *m_back = nullptr;
    QAction *m_forward = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_selectAll = nullptr;
    QAction *m_startPage = nullptr;
    QAction *m_find = nullptr;
    QAction *m_read = nullptr;
    QAction *m_stopReading = nullptr;
    QAction *m_readAloudNote = nullptr;
    QList<Entry> m_history;
    int m_current = -1;
    // A load of the view's own is under way in the engine: where it ends up (after redirects)
    // is the same entry, not a new one.
    bool m_webLoading = false;
    // Web pages loaded to their end, so far.
    int m_webPagesFinished = 0;
    // The context menu asked for comes from the keyboard.
    bool m_menuByKeyboard = false;
    int m_textSize = normalTextSize;
};

#endif // WEBBROWSER_H
