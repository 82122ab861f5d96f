#include "webbrowser.h"

#include "view/accessibility/announcer.h"
#include "view/reading/bookcolours.h"
#include "view/reading/bookcontents.h"
#include "view/print/bookprinter.h"
#include "view/book/bookview.h"
#include "view/accessibility/choicegroup.h"
#include "view/web/guardedpage.h"
#include "view/print/printhandler.h"
#include "view/reading/readaloud.h"
#include "view/book/resscheme.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QTimer>
#include <QWebEngineFindTextResult>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <cmath>
#include <utility>

namespace {

bool isReaderInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

bool isBookAddress(const QUrl &url)
{
    return url.scheme() == u"res";
}

// The engine's sizes of normal and of fixed-width text, in pixels, which the book takes too.
constexpr int baseFontSize = 16;
constexpr int baseFixedFontSize = 13;

} // namespace

WebBrowser::WebBrowser(QWidget *parent)
    : DocumentView(parent)
{
    m_book = new BookView(this);
    m_bookPrinter = new BookPrinter(m_book, this);
    connect(m_bookPrinter, &BookPrinter::printingFinished, this, &WebBrowser::printingFinished);
    connect(m_book, &BookView::linkFollowed, this, [this](const QUrl &url, int start) {
        readerCommanded();
        // Back here, the reader is on the link again.
        if (m_current >= 0)
            m_history[m_current].link = start;
        open(url);
    });
    m_book->setContextMenuPolicy(Qt::CustomContextMenu);
    // Whether the menu comes from the keyboard, which the signal does not say.
    m_book->viewport()->installEventFilter(this);
    connect(m_book, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { showContextMenu(m_book->viewport()->mapToGlobal(position)); });
    setFocusProxy(m_book);
    setTextSize(m_textSize);

    m_contents = new BookContents(m_book, this);
    m_colours = new BookColours(this);
    m_colourChoices = new ChoiceGroup(this);
    const std::pair<QString, BookColours::Scheme> schemes[] = {
        {tr("Book"), BookColours::Book}, {tr("Sepia"), BookColours::Sepia}, {tr("Night"), BookColours::Night}};
    for (const auto &[name, scheme] : schemes) {
        QAction *choice = m_colourChoices->addChoice(name);
        choice->setChecked(scheme == BookColours::Book);
        connect(choice, &QAction::triggered, this, [this, scheme] { m_colours->setScheme(scheme); });
    }
    connect(m_colours, &BookColours::schemeChanged, m_book,
            [this](BookColours::Scheme scheme) { m_book->setColours(BookColours::colours(scheme)); });

    m_announcer = new Announcer(this);
    m_readAloud = new ReadAloud(m_book, this);
    // A reader who goes to another chapter while listening hears that chapter next.
    connect(m_contents, &BookContents::wentTo, this, [this](int index) {
        if (index >= 0 && m_readAloud->isReading())
            m_readAloud->start();
    });
    makeCommands();
    placePage();
}

// The view's commands, made once. The context menu offers them and the view on screen answers
// their keys; Copy and Select All go through ExecWB as the window's menu does. Copy's and
// Select All's keys are the text's own, which do the same.
void WebBrowser::makeCommands()
{
    const auto command = [this](const char *name, const QString &text, QKeySequence key, auto slot) {
        auto *action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_back = command("back", tr("Back"), Qt::ALT | Qt::Key_Left, [this] { GoBack(); });
    m_forward = command("forward", tr("Forward"), Qt::ALT | Qt::Key_Right, [this] { GoForward(); });
    m_copy = command("copy", tr("Copy"), {}, [this] { ExecWB(Copy, DontPromptUser); });
    m_selectAll = command("selectAll", tr("Select All"), {}, [this] { ExecWB(SelectAll, DontPromptUser); });
    // The window knows where the start page is.
    m_startPage = command("startPage", tr("Start Page"), Qt::ALT | Qt::Key_Home, &DocumentView::startPageRequested);
    m_find = command("find", tr("Find"), Qt::CTRL | Qt::Key_F, &WebBrowser::showFindDialog);
    // The next and the previous chapter, a larger step than Page Down and Page Up.
    QAction *nextChapter = command("nextChapter", tr("Next Chapter"), Qt::CTRL | Qt::Key_PageDown,
                                   [this] { m_contents->goToNext(); });
    QAction *previousChapter = command("previousChapter", tr("Previous Chapter"), Qt::CTRL | Qt::Key_PageUp,
                                       [this] { m_contents->goToPrevious(); });
    m_read = command("readAloud", tr("Read Aloud"), {}, [this] { m_readAloud->start(); });
    // Escape is the book's own key only while something is being read.
    m_stopReading = command("stopReading", tr("Stop Reading"), Qt::Key_Escape, [this] { m_readAloud->stop(); });
    m_stopReading->setEnabled(false);
    connect(m_readAloud, &ReadAloud::readingChanged, m_stopReading, &QAction::setEnabled);
    // Why Read Aloud cannot be chosen, on a line of its own that a screen reader reads with the rest.
    m_readAloudNote = new QAction(this);
    m_readAloudNote->setObjectName(QStringLiteral("readAloudNote"));
    m_readAloudNote->setEnabled(false);

    m_book->addActions({m_back, m_forward, m_startPage, m_find, nextChapter, previousChapter, m_stopReading});
}

WebBrowser::~WebBrowser()
{
    // Pages must go before the profile they were made with; the print handler has one of its
    // own while it prints a selection.
    delete m_findDialog;
    qDeleteAll(findChildren<QWebEngineView *>(Qt::FindDirectChildrenOnly));
    delete m_printHandler;
}

// The engine and everything of it, made when a web page is asked for while none is shown.
void WebBrowser::makeEngine()
{
    if (m_view)
        return;
    // No storage name: an off-the-record profile, which keeps cache, cookies and storage in
    // memory only.
    if (!m_profile) {
        m_profile = new QWebEngineProfile(this);
        m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        m_profile->setSpellCheckEnabled(false);
    }

    m_view = new QWebEngineView(this);
    m_view->hide();
    // The page must exist before anything asks the view for one, or the view would make
    // its own on the default profile, which lives on disk.
    m_page = new GuardedPage(m_profile, m_view);
    m_view->setPage(m_page);
    placePage();
    setTextSize(m_textSize);

    // The engine draws the page into a child widget of the view, a new one whenever another
    // renderer takes over: each is watched for the reader's clicks and keys.
    m_view->installEventFilter(this);
    for (QObject *child : m_view->children())
        child->installEventFilter(this);

    connect(m_page, &QWebEnginePage::urlChanged, this, &WebBrowser::followWebPage);
    connect(m_page, &QWebEnginePage::titleChanged, this, [this](const QString &title) {
        if (!showsBook() && m_current >= 0)
            m_history[m_current].title = title;
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, &WebBrowser::webLoadFinished);
    // A page whose renderer ended would stay a blank grey area: say so in its place. Start Page
    // loads the book afresh. The engine takes a new page only once the signal has returned.
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        QTimer::singleShot(0, m_page, [this] { m_page->setHtml(endedPageHtml()); });
    });

    m_printHandler = new PrintHandler(m_view, this);
    connect(m_printHandler, &PrintHandler::printingFinished, this, &WebBrowser::printingFinished);
    // Also answers a Ctrl+F sent to the focus widget: the shortcut map is consulted before the
    // focus widget sees the key. The history keys are those every web view answers.
    m_view->addActions({m_back, m_forward, m_startPage, m_find});

    // Tab past the page's last link hands the focus on from the engine, outside Qt's own Tab
    // handling; the window must still show the keyboard's new place with a focus mark.
    connect(qApp, &QApplication::focusChanged, m_view, [this, view = m_view](QWidget *old, QWidget *now) {
        if (old && now && view->isAncestorOf(old) && !view->isAncestorOf(now) && now->window() == window())
            window()->setAttribute(Qt::WA_KeyboardFocusChange);
    });
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this, view = m_view](const QPoint &position) { showContextMenu(view->mapToGlobal(position)); });
}

// Out of sight behind the book, the engine would still tell assistive technology of its page
// as a document that is shown and has the focus: the view and its page go, and the next web
// page makes them again.
void WebBrowser::dropEngine()
{
    if (!m_view)
        return;
    delete m_printHandler;
    m_printHandler = nullptr;
    m_page->disconnect(this);
    m_page = nullptr;
    // Not at once: the view's own key (Alt+Left) may be what brought the book back.
    std::exchange(m_view, nullptr)->deleteLater();
}

QWebEnginePage *WebBrowser::webPage() const
{
    return m_page;
}

QUrl WebBrowser::url() const
{
    return m_current >= 0 ? m_history.at(m_current).url : QUrl();
}

QString WebBrowser::title() const
{
    return m_current >= 0 ? m_history.at(m_current).title : QString();
}

bool WebBrowser::showsBook() const
{
    return !m_book->isHidden();
}

QWidget *WebBrowser::shownView() const
{
    return showsBook() || !m_view ? static_cast<QWidget *>(m_book) : m_view;
}

bool WebBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_book->viewport() && event->type() == QEvent::ContextMenu)
        m_menuByKeyboard = static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard;
    if (watched == m_view && event->type() == QEvent::ChildAdded)
        static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
    else if (m_view && watched->parent() == m_view && isReaderInput(event->type())) {
        // The page waits for its dialog's answer: what the reader does to it meanwhile would
        // reach it only afterwards, as if given to whatever it asks next.
        if (m_page->dialog())
            return true;
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress
            || event->type() == QEvent::TouchBegin)
            m_page->readerActed();
    }
    return DocumentView::eventFilter(watched, event);
}

void WebBrowser::hideEvent(QHideEvent *event)
{
    // A page's dialog goes with the window that shows its page.
    readerCommanded();
    DocumentView::hideEvent(event);
}

// Every command counts as the reader acting in the page, whether or not it succeeds.
void WebBrowser::readerCommanded()
{
    if (m_page)
        m_page->readerCommanded();
}

bool WebBrowser::Navigate(QString &address)
{
    readerCommanded();
    if (address.isEmpty())
        return false;
    return open(address.startsWith(QLatin1String("res:"), Qt::CaseInsensitive) ? ResScheme::toUrl(address)
                                                                                 : QUrl(address));
}

bool WebBrowser::Navigate2(QString address)
{
    readerCommanded();
    return !address.isEmpty() && open(QUrl(address));
}

// A new page after the one shown, whose later pages go.
bool WebBrowser::open(const QUrl &url)
{
    // The engine takes a navigation in the middle of a print job down with it.
    if (isPrinting() || !url.isValid() || url.isRelative())
        return false;
    // The book's pages are the program's; a web page may not send the view to a file.
    if (url.scheme() == u"file" || url.scheme() == u"qrc")
        return false;
    m_history.resize(m_current + 1);
    m_history.append({url, {}});
    showEntry(++m_current);
    return true;
}

bool WebBrowser::GoBack()
{
    readerCommanded();
    return goTo(m_current - 1);
}

bool WebBrowser::GoForward()
{
    readerCommanded();
    return goTo(m_current + 1);
}

bool WebBrowser::goTo(int index)
{
    if (isPrinting() || index < 0 || index >= m_history.size())
        return false;
    m_current = index;
    showEntry(index);
    return true;
}

// Book pages are shown from their beginning, or from the link the reader left them by.
void WebBrowser::showEntry(int index)
{
    const QUrl url = m_history.at(index).url;
    if (isBookAddress(url))
        showBook(url);
    else
        showWeb(url);
    m_back->setEnabled(m_current > 0);
    m_forward->setEnabled(m_current + 1 < m_history.size());
    Q_EMIT pageChanged();
}

void WebBrowser::showBook(const QUrl &url)
{
    m_webLoading = false;
    // A web page left behind must not go on running, asking or playing out of sight.
    if (m_page && !m_page->url().isEmpty() && m_page->url() != QUrl(QStringLiteral("about:blank")))
        m_page->setUrl(QUrl(QStringLiteral("about:blank")));
    m_book->showPage(url);
    m_history[m_current].title = m_book->title();
    showView(m_book, m_view);
    // Once shown, where the link's place on the screen is known.
    if (m_history.at(m_current).link >= 0)
        m_book->chooseLink(m_history.at(m_current).link);
    // By the first line of its title page: its document title is "untitled".
    announce(m_contents->headings().value(0, m_book->title()));
    dropEngine();
    QTimer::singleShot(0, this, [this] { Q_EMIT loadFinished(true); });
}

void WebBrowser::showWeb(const QUrl &url)
{
    // The book is left before the engine is made, which takes seconds the first time: what is
    // being read aloud stops when the reader leaves, not when the web page can be shown.
    m_book->clearPage();
    makeEngine();
    showView(m_view, m_book);
    m_webLoading = true;
    m_page->load(url);
}

void WebBrowser::showView(QWidget *shown, QWidget *hidden)
{
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    // Shown before the other is hidden, so that the focus never leaves the view.
    shown->show();
    setFocusProxy(shown);
    if (hadFocus)
        shown->setFocus(Qt::OtherFocusReason);
    if (hidden)
        hidden->hide();
}

// The engine went to another address: where a load of the view's own ended up, or a page the
// web page went on to by itself or by the reader's click, which is a new page in the history.
void WebBrowser::followWebPage(const QUrl &url)
{
    if (showsBook() || m_current < 0 || url.isEmpty() || url == QUrl(QStringLiteral("about:blank")))
        return;
    if (m_webLoading || url == m_history.at(m_current).url) {
        m_history[m_current].url = url;
        return;
    }
    m_history.resize(m_current + 1);
    m_history.append({url, m_page->title()});
    ++m_current;
    m_back->setEnabled(true);
    m_forward->setEnabled(false);
    Q_EMIT pageChanged();
}

void WebBrowser::webLoadFinished(bool ok)
{
    if (showsBook())
        return;
    m_webLoading = false;
    ++m_webPagesFinished;
    if (m_current >= 0)
        m_history[m_current].title = m_page->title();
    // The engine moves no focus when its page comes: the reader would hear nothing of it.
    announcePage();
    Q_EMIT loadFinished(ok);
}

QString WebBrowser::pageName() const
{
    return title().isEmpty() ? url().toDisplayString() : title();
}

// Its name and first line, as a screen reader reads a document that opens: the engine tells it
// nothing of its own. Told once: told twice at once, a screen reader reads the last one twice.
void WebBrowser::announcePage()
{
    QPointer<QWebEnginePage> page = m_page;
    const int finished = m_webPagesFinished;
    m_page->toPlainText([this, page, finished](const QString &text) {
        // A page that another has followed is announced by that one. One that only changed its
        // address is still this one.
        if (!page || page != m_page || finished != m_webPagesFinished || m_webLoading || showsBook())
            return;
        const QString name = pageName();
        for (qsizetype from = 0; from < text.size();) {
            qsizetype end = text.indexOf(u'\n', from);
            if (end < 0)
                end = text.size();
            const QString said = QStringView(text).mid(from, end - from).left(300).toString().simplified();
            from = end + 1;
            if (said.isEmpty())
                continue;
            announce(said == name ? name : name + QStringLiteral(". ") + said);
            return;
        }
        announce(name);
    });
}

// Only to a reader who sees the view: the first page comes before the window shows.
void WebBrowser::announce(const QString &text)
{
    if (isVisible())
        m_announcer->announce(text);
}

bool WebBrowser::isPrinting() const
{
    return m_bookPrinter->isBusy() || (m_printHandler && m_printHandler->isBusy());
}

bool WebBrowser::ExecWB(qint32 command, qint32 option, std::optional<qint32> input)
{
    readerCommanded();
    if (option != DoDefault && option != PromptUser && option != DontPromptUser)
        return false;
    const bool book = showsBook();
    if (m_current < 0 && command != Zoom)
        return false;
    switch (command) {
    // The engine drops a print request made while a page is loading and never answers it.
    case Print:
        if (book)
            return m_bookPrinter->print(option != DontPromptUser);
        return !m_page->isLoading() && m_printHandler->print(option != DontPromptUser);
    case PrintPreview:
        if (book)
            return m_bookPrinter->printPreview();
        return !m_page->isLoading() && m_printHandler->printPreview();
    case Copy:
        if (book ? !m_book->textCursor().hasSelection() : !m_page->hasSelection())
            return false;
        if (book)
            m_book->copy();
        else
            m_page->triggerAction(QWebEnginePage::Copy);
        return true;
    case SelectAll:
        if (book)
            m_book->selectAll();
        else
            m_page->triggerAction(QWebEnginePage::SelectAll);
        return true;
    case Zoom:
        if (!input || *input < 0 || *input >= qint32(std::size(textSizePercent)))
            return false;
        setTextSize(*input);
        return true;
    default:
        return false;
    }
}

bool WebBrowser::SetFocus()
{
    readerCommanded();
    // Keyboard focus lives in the active window; taking it elsewhere would change nothing
    // a keystroke could reach.
    QWidget *view = shownView();
    if (!view->isVisible() || !view->isEnabled() || !view->isActiveWindow())
        return false;
    view->setFocus(Qt::OtherFocusReason);
    return view->hasFocus();
}

QString WebBrowser::endedPageHtml()
{
    return tr("<html><head><title>Page stopped</title></head><body style=\"font-family: sans-serif\">"
              "<h3>This page stopped working</h3>"
              "<p>The part of the program that shows pages ended unexpectedly.</p>"
              "<p>Choose <b>Start Page</b> on the toolbar to read the book again.</p></body></html>");
}

QSize WebBrowser::pageSize(const QSize &size, qreal ratio)
{
    const auto whole = [ratio](int pixels) {
        for (int fewer = 0; fewer < 16 && fewer < pixels; ++fewer) {
            const double device = (pixels - fewer) * ratio;
            if (std::abs(device - std::round(device)) < 1e-6)
                return pixels - fewer;
        }
        return pixels;
    };
    return QSize(whole(size.width()), whole(size.height()));
}

// On a screen with a fractional ratio the engine draws the page a device pixel narrower than
// a view whose size is a fraction of a device pixel beyond a whole one, and the toolkit leaves
// that last column (and row) of the view as it finds it: bits of earlier pages showed there,
// beside the scroll bar. The page is given a size that ends on a device pixel; what is left
// of the view, less than a few pixels, shows the window behind.
void WebBrowser::placePage()
{
    m_book->setGeometry(rect());
    if (m_view)
        m_view->setGeometry(QRect(QPoint(0, 0), pageSize(size(), devicePixelRatio())));
}

void WebBrowser::resizeEvent(QResizeEvent *event)
{
    DocumentView::resizeEvent(event);
    placePage();
}

bool WebBrowser::event(QEvent *event)
{
    if (event->type() == QEvent::ScreenChangeInternal)
        placePage();
    return DocumentView::event(event);
}

FindDialog *WebBrowser::findDialog() const
{
    return m_findDialog;
}

QList<QAction *> WebBrowser::colourChoices() const
{
    return m_colourChoices->actions();
}

void WebBrowser::setTextSize(int level)
{
    // Text only: pictures and the page's own pixel sizes stay as they are.
    m_textSize = level;
    const int percent = textSizePercent[level];
    m_book->setTextSize(qRound(baseFontSize * percent / 100.0));
    if (!m_page)
        return;
    QWebEngineSettings *settings = m_page->settings();
    settings->setFontSize(QWebEngineSettings::DefaultFontSize, qRound(baseFontSize * percent / 100.0));
    settings->setFontSize(QWebEngineSettings::DefaultFixedFontSize, qRound(baseFixedFontSize * percent / 100.0));
}

void WebBrowser::showContextMenu(const QPoint &globalPosition)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("contextMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_copy->setEnabled(showsBook() ? m_book->textCursor().hasSelection() : m_page && m_page->hasSelection());
    menu->addActions({m_back, m_forward, m_copy, m_selectAll});
    if (showsBook())
        addReadingItems(menu);
    // Qt keeps an item's accessible interface by its action, with the first menu that showed
    // it: met again in this menu, the commands would stand in one long closed, and a screen
    // reader would hear nothing of them.
    for (QAction *item : menu->actions()) {
        if (QAccessibleInterface *met = QAccessible::queryAccessibleInterface(item))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(met));
    }
    menu->popup(globalPosition);
    // From the keyboard, on its first item, as a menu bar's menu opens: a screen reader reads
    // the menu as it opens, where it would otherwise hear nothing until the first Down.
    if (m_menuByKeyboard && showsBook()) {
        const QList<QAction *> items = menu->actions();
        for (QAction *item : items) {
            if (item->isEnabled() && !item->isSeparator()) {
                menu->setActiveAction(item);
                break;
            }
        }
    }
    m_menuByKeyboard = false;
}

void WebBrowser::addReadingItems(QMenu *menu)
{
    menu->addSeparator();
    QMenu *contents = menu->addMenu(tr("Contents"));
    contents->setObjectName(QStringLiteral("contentsMenu"));
    const QStringList headings = m_contents->headings();
    for (int index = 0; index < headings.size(); ++index) {
        QAction *heading = contents->addAction(headings.at(index));
        connect(heading, &QAction::triggered, this, [this, index] {
            m_book->setFocus(Qt::OtherFocusReason);
            m_contents->goTo(index);
        });
    }
    contents->menuAction()->setEnabled(!headings.isEmpty());
    // Filled before it is added: assistive technology takes a menu for what it holds when it
    // first meets it.
    auto *colours = new QMenu(tr("Colours"), menu);
    colours->setObjectName(QStringLiteral("coloursMenu"));
    colours->addActions(m_colourChoices->actions());
    menu->addMenu(colours);
    if (m_readAloud->isReading()) {
        menu->addAction(m_stopReading);
        return;
    }
    menu->addAction(m_read);
    m_read->setEnabled(m_readAloud->isAvailable());
    const QString why = m_readAloud->unavailableReason();
    m_read->setStatusTip(why);
    m_readAloudNote->setText(why);
    if (!why.isEmpty())
        menu->addAction(m_readAloudNote);
}

void WebBrowser::showFindDialog()
{
    if (!m_findDialog) {
        m_findDialog = new FindDialog(this, this);
        connect(this, &WebBrowser::pageChanged, m_findDialog, &FindDialog::searchAgain);
        connect(this, &WebBrowser::loadFinished, m_findDialog, &FindDialog::searchAgain);
    }
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

void WebBrowser::find(const QString &text, Step step, bool matchCase, const FindCallback &done)
{
    if (showsBook()) {
        done(m_book->find(text, step, matchCase));
        return;
    }
    if (!m_page)
        return;
    // The engine goes on from its own current match, or starts afresh after it was cleared.
    QWebEnginePage::FindFlags flags;
    if (step == Previous)
        flags |= QWebEnginePage::FindBackward;
    if (matchCase)
        flags |= QWebEnginePage::FindCaseSensitively;
    QPointer<QWebEnginePage> page = m_page;
    QPointer<QWebEngineView> view = m_view;
    m_page->findText(text, flags, [page, view, text, matchCase, done](const QWebEngineFindTextResult &result) {
        if (!page || result.numberOfMatches() <= 0 || result.activeMatch() <= 0) {
            done({});
            return;
        }
        const FindTarget::Result found{result.activeMatch(), result.numberOfMatches(), {}};
        // The engine does not say where its current match is; the page is asked for the place of
        // the same occurrence of the text, counted in the same order.
        QFile script(QStringLiteral(":/view/web/findmatch.js"));
        script.open(QIODevice::ReadOnly);
        const QJsonArray arguments{text, result.activeMatch(), matchCase};
        const QString call = QStringLiteral("(%1).apply(null, %2)")
                                     .arg(QString::fromUtf8(script.readAll()),
                                          QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
        // Apart from the page's own scripts.
        page->runJavaScript(call, QWebEngineScript::ApplicationWorld, [page, view, found, done](const QVariant &answer) {
            FindTarget::Result located = found;
            const QVariantList box = answer.toList();
            if (page && view && box.size() == 4) {
                const qreal zoom = page->zoomFactor();
                const QRectF css(box.at(0).toReal(), box.at(1).toReal(), box.at(2).toReal(), box.at(3).toReal());
                const QRect local = QRectF(css.topLeft() * zoom, css.size() * zoom).toAlignedRect();
                located.match = QRect(view->mapToGlobal(local.topLeft()), local.size());
            }
            done(located);
        });
    });
}

void WebBrowser::clearFind()
{
    if (m_page)
        m_page->findText(QString());
}

QWidget *WebBrowser::findArea() const
{
    return shownView();
}
