#ifndef WEBBROWSER_H
#define WEBBROWSER_H

#include "documentview.h"

#include <QList>
#include <QPointer>

class BookColours;
class BookContents;
class ChoiceGroup;
class FindDialog;
class GuardedPage;
class PrintHandler;
class ReadingSurface;
class ScreenReaderWatch;
class ReadAloud;
class QAction;
class QMenu;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// The document view over the web engine. Its profile keeps everything in memory: the program
// writes nothing to disk, not even a cache or a cookie.
class WebBrowser : public DocumentView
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

    QWebEngineView *webView() const { return m_view; }
    QWebEnginePage *webPage() const;
    // The book in a text widget, in the page's place while a screen reader runs; null until
    // one first does.
    ReadingSurface *readingSurface() const;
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

Q_SIGNALS:
    void loadFinished(bool ok);
    // A print job has written its last page (or failed).
    void printingFinished(bool success);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool load(const QString &address);
    void keepNoPlaceInTheBook(bool ok);
    void placePage();
    bool hasDocument() const;
    void setTextSize(int level);
    void showContextMenu(const QPoint &globalPosition);
    void addReadingItems(QMenu *menu);
    void showFindDialog();
    void addKeys(QWidget *target);
    // The reading surface in the page's place when a screen reader runs and the page comes
    // from the executable, the page otherwise.
    void followScreenReader(bool pageLoaded);
    bool surfaceShown() const;
    QWidget *shownView() const;

    QWebEngineProfile *m_profile = nullptr;
    QWebEngineView *m_view = nullptr;
    GuardedPage *m_page = nullptr;
    PrintHandler *m_printHandler = nullptr;
    QPointer<FindDialog> m_findDialog;
    ScreenReaderWatch *m_screenReader = nullptr;
    QPointer<ReadingSurface> m_surface;
    BookContents *m_contents = nullptr;
    BookColours *m_colours = nullptr;
    ChoiceGroup *m_colourChoices = nullptr;
    ReadAloud *m_readAloud = nullptr;
    int m_baseFontSize = 16;
    int m_baseFixedFontSize = 13;
    int m_textSize = normalTextSize;
};

#endif // WEBBROWSER_H
