#include "webbrowser.h"

#include "bookcolours.h"
#include "bookcontents.h"
#include "choicegroup.h"
#include "finddialog.h"
#include "guardedpage.h"
#include "printhandler.h"
#include "readaloud.h"
#include "readingsurface.h"
#include "resscheme.h"
#include "screenreaderwatch.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QShortcut>
#include <QTimer>

#include <cmath>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

static bool isReaderInput(QEvent::Type type)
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

WebBrowser::WebBrowser(QWidget *parent)
    : DocumentView(parent)
{
    // No storage name: an off-the-record profile, which keeps cache, cookies and storage in
    // memory only.
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    m_profile->installUrlSchemeHandler("res", new ResScheme(m_profile));

    m_view = new QWebEngineView(this);
    // The page must exist before anything asks the view for one, or the view would make
    // its own on the default profile, which lives on disk.
    m_page = new GuardedPage(m_profile, m_view);
    m_view->setPage(m_page);

    // The engine draws the page into a child widget of the view, a new one whenever another
    // renderer takes over: each is watched for the reader's clicks and keys.
    m_view->installEventFilter(this);
    for (QObject *child : m_view->children())
        child->installEventFilter(this);

    placePage();
    // Focus given to the view as a control goes to the page, where keys scroll and select.
    setFocusProxy(m_view);

    QWebEngineSettings *settings = m_page->settings();
    m_baseFontSize = settings->fontSize(QWebEngineSettings::DefaultFontSize);
    m_baseFixedFontSize = settings->fontSize(QWebEngineSettings::DefaultFixedFontSize);

    connect(m_view, &QWebEngineView::loadFinished, this, &WebBrowser::loadFinished);
    connect(m_page, &QWebEnginePage::loadFinished, this, &WebBrowser::keepNoPlaceInTheBook);
    // A page whose renderer ended would stay a blank grey area: say so in its place. Start Page
    // loads the book afresh. The engine takes a new page only once the signal has returned.
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        QTimer::singleShot(0, m_page, [this] { m_page->setHtml(endedPageHtml()); });
    });

    m_printHandler = new PrintHandler(m_view, this);
    connect(m_printHandler, &PrintHandler::printingFinished, this, &WebBrowser::printingFinished);

    m_contents = new BookContents(m_page, this);

    m_colours = new BookColours(m_page, this);
    m_colourChoices = new ChoiceGroup(this);
    const std::pair<QString, BookColours::Scheme> schemes[] = {
        {tr("Book"), BookColours::Book}, {tr("Sepia"), BookColours::Sepia}, {tr("Night"), BookColours::Night}};
    for (const auto &[name, scheme] : schemes) {
        QAction *choice = m_colourChoices->addChoice(name);
        choice->setChecked(scheme == BookColours::Book);
        connect(choice, &QAction::triggered, this, [this, scheme] { m_colours->setScheme(scheme); });
    }

    m_readAloud = new ReadAloud(m_page, this);
    // A reader who goes to another chapter while listening hears that chapter next.
    connect(m_contents, &BookContents::wentTo, this, [this](int index) {
        if (index >= 0 && m_readAloud->isReading())
            m_readAloud->start();
    });

    addKeys(m_view);

    // Tab past the page's last link hands the focus on from the engine, outside Qt's own Tab
    // handling; the window must still show the keyboard's new place with a focus mark.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (old && now && m_view->isAncestorOf(old) && !m_view->isAncestorOf(now) && now->window() == window())
            window()->setAttribute(Qt::WA_KeyboardFocusChange);
    });

    // The engine's own menu offers saving and the page's source, which do nothing useful here.
    m_page->action(QWebEnginePage::SelectAll)->setText(tr("Select All"));
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { showContextMenu(m_view->mapToGlobal(position)); });

    m_screenReader = new ScreenReaderWatch(this);
    connect(m_screenReader, &ScreenReaderWatch::runningChanged, this, [this] { followScreenReader(false); });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this] { followScreenReader(true); });
}

void WebBrowser::addKeys(QWidget *target)
{
    // Also answers a Ctrl+F sent to the focus widget: the shortcut map is consulted before
    // the engine's widget sees the key.
    auto *find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), target);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, &WebBrowser::showFindDialog);
    // The history keys every web view answers; the window knows where the start page is.
    const auto addKey = [this, target](QKeyCombination key, auto slot) {
        auto *shortcut = new QShortcut(QKeySequence(key), target);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    addKey(Qt::ALT | Qt::Key_Left, [this] { GoBack(); });
    addKey(Qt::ALT | Qt::Key_Right, [this] { GoForward(); });
    addKey(Qt::ALT | Qt::Key_Home, &DocumentView::startPageRequested);
    // The next and the previous chapter, a larger step than Page Down and Page Up.
    addKey(Qt::CTRL | Qt::Key_PageDown, [this] { m_contents->goToNext(); });
    addKey(Qt::CTRL | Qt::Key_PageUp, [this] { m_contents->goToPrevious(); });
    // Escape is the view's own key only while something is being read.
    auto *stopReading = new QShortcut(QKeySequence(Qt::Key_Escape), target);
    stopReading->setContext(Qt::WidgetWithChildrenShortcut);
    stopReading->setEnabled(m_readAloud->isReading());
    connect(stopReading, &QShortcut::activated, m_readAloud, &ReadAloud::stop);
    connect(m_readAloud, &ReadAloud::readingChanged, stopReading, &QShortcut::setEnabled);
}

void WebBrowser::followScreenReader(bool pageLoaded)
{
    const bool reading = m_screenReader->isRunning() && m_page->url().scheme() == u"res";
    if (reading && !m_surface) {
        m_surface = new ReadingSurface(this);
        placePage();
        m_surface->hide();
        addKeys(m_surface);
        connect(m_surface, &ReadingSurface::linkFollowed, this, [this](const QUrl &url) { m_page->load(url); });
        m_surface->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_surface, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
            showContextMenu(m_surface->viewport()->mapToGlobal(position));
        });
        m_surface->setColours(BookColours::colours(m_colours->scheme()));
        connect(m_colours, &BookColours::schemeChanged, m_surface,
                [this](BookColours::Scheme scheme) { m_surface->setColours(BookColours::colours(scheme)); });
        setTextSize(m_textSize);
    }
    if (!m_surface)
        return;
    m_contents->setSurface(reading ? m_surface : nullptr);
    m_readAloud->setSurface(reading ? m_surface : nullptr);
    // Start Page, Back and Forward show a page from its start, as the page does.
    if (reading && (pageLoaded || m_surface->page() != m_page->url()))
        m_surface->showPage(m_page->url());
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    QWidget *shown = reading ? static_cast<QWidget *>(m_surface) : m_view;
    QWidget *hidden = reading ? static_cast<QWidget *>(m_view) : m_surface;
    // Shown before the other is hidden, so that the focus never leaves the view.
    shown->show();
    setFocusProxy(shown);
    if (hadFocus)
        shown->setFocus(Qt::OtherFocusReason);
    hidden->hide();
}

bool WebBrowser::surfaceShown() const
{
    return m_surface && !m_surface->isHidden();
}

QWidget *WebBrowser::shownView() const
{
    return surfaceShown() ? static_cast<QWidget *>(m_surface) : m_view;
}

ReadingSurface *WebBrowser::readingSurface() const
{
    return m_surface;
}

WebBrowser::~WebBrowser()
{
    // Pages must go before the profile they were made with; the print handler has one of its
    // own while it prints a selection.
    delete m_findDialog;
    delete m_view;
    delete m_printHandler;
}

QWebEnginePage *WebBrowser::webPage() const
{
    return m_page;
}

bool WebBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::ChildAdded)
        static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
    else if (watched->parent() == m_view && isReaderInput(event->type())) {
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
    m_page->readerCommanded();
    DocumentView::hideEvent(event);
}

// Every command counts as the reader acting in the page, whether or not it succeeds.
bool WebBrowser::Navigate(QString &address)
{
    m_page->readerCommanded();
    return load(address);
}

bool WebBrowser::Navigate2(QString address)
{
    m_page->readerCommanded();
    return load(address);
}

bool WebBrowser::load(const QString &address)
{
    // The engine takes a navigation in the middle of a print job down with it.
    if (m_printHandler->isBusy())
        return false;
    QUrl url;
    if (address.startsWith(QLatin1String("res:"), Qt::CaseInsensitive))
        url = ResScheme::toUrl(address);
    else
        url = QUrl(address);
    if (address.isEmpty() || !url.isValid() || url.isRelative())
        return false;
    m_page->load(url);
    return true;
}

bool WebBrowser::GoBack()
{
    m_page->readerCommanded();
    if (m_printHandler->isBusy() || !m_page->history()->canGoBack())
        return false;
    m_page->history()->back();
    return true;
}

bool WebBrowser::GoForward()
{
    m_page->readerCommanded();
    if (m_printHandler->isBusy() || !m_page->history()->canGoForward())
        return false;
    m_page->history()->forward();
    return true;
}

bool WebBrowser::ExecWB(qint32 command, qint32 option, std::optional<qint32> input)
{
    m_page->readerCommanded();
    if (option != DoDefault && option != PromptUser && option != DontPromptUser)
        return false;
    switch (command) {
    // The engine drops a print request made while a page is loading and never answers it.
    case Print:
        return hasDocument() && !m_page->isLoading() && m_printHandler->print(option != DontPromptUser);
    case PrintPreview:
        return hasDocument() && !m_page->isLoading() && m_printHandler->printPreview();
    case Copy:
        if (surfaceShown()) {
            if (!m_surface->textCursor().hasSelection())
                return false;
            m_surface->copy();
            return true;
        }
        if (!m_page->hasSelection())
            return false;
        m_page->triggerAction(QWebEnginePage::Copy);
        return true;
    case SelectAll:
        if (!hasDocument())
            return false;
        if (surfaceShown())
            m_surface->selectAll();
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
    m_page->readerCommanded();
    // Keyboard focus lives in the active window; taking it elsewhere would change nothing
    // a keystroke could reach.
    QWidget *view = shownView();
    if (!view->isVisible() || !view->isEnabled() || !view->isActiveWindow())
        return false;
    view->setFocus(Qt::OtherFocusReason);
    return view->hasFocus();
}

// The engine shows an address it loads again where the reader left it, late, after the page
// has loaded; Start Page would show the book part-way down. The book's pages keep no place of
// their own: any load of one, and so Back and Forward to one, shows it from its beginning.
// The book runs no scripts of its own: this one runs in a world apart.
void WebBrowser::keepNoPlaceInTheBook(bool ok)
{
    if (ok && m_page->url().scheme() == u"res")
        m_page->runJavaScript(QStringLiteral("history.scrollRestoration = 'manual'"),
                              QWebEngineScript::ApplicationWorld);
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
    m_view->setGeometry(QRect(QPoint(0, 0), pageSize(size(), devicePixelRatio())));
    if (m_surface)
        m_surface->setGeometry(rect());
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

bool WebBrowser::hasDocument() const
{
    return !m_page->url().isEmpty();
}

void WebBrowser::setTextSize(int level)
{
    // Text only: pictures and the page's own pixel sizes stay as they are.
    m_textSize = level;
    const int percent = textSizePercent[level];
    QWebEngineSettings *settings = m_page->settings();
    settings->setFontSize(QWebEngineSettings::DefaultFontSize, qRound(m_baseFontSize * percent / 100.0));
    settings->setFontSize(QWebEngineSettings::DefaultFixedFontSize,
                          qRound(m_baseFixedFontSize * percent / 100.0));
    if (m_surface)
        m_surface->setTextFont(settings->fontFamily(QWebEngineSettings::StandardFont),
                               qRound(m_baseFontSize * percent / 100.0));
}

void WebBrowser::showContextMenu(const QPoint &globalPosition)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("contextMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(m_page->action(QWebEnginePage::Back));
    menu->addAction(m_page->action(QWebEnginePage::Forward));
    if (surfaceShown()) {
        // The same items, acting on the text a screen reader reads.
        QAction *copy = menu->addAction(m_page->action(QWebEnginePage::Copy)->text(), m_surface, &QTextEdit::copy);
        copy->setEnabled(m_surface->textCursor().hasSelection());
        menu->addAction(m_page->action(QWebEnginePage::SelectAll)->text(), m_surface, &QTextEdit::selectAll);
    } else {
        menu->addAction(m_page->action(QWebEnginePage::Copy));
        menu->addAction(m_page->action(QWebEnginePage::SelectAll));
    }
    addReadingItems(menu);
    menu->popup(globalPosition);
}

void WebBrowser::addReadingItems(QMenu *menu)
{
    menu->addSeparator();
    QMenu *contents = menu->addMenu(tr("Contents"));
    contents->setObjectName(QStringLiteral("contentsMenu"));
    const QStringList headings = m_contents->headings();
    for (int index = 0; index < headings.size(); ++index) {
        QAction *heading = contents->addAction(headings.at(index));
        // The focus goes back to the page before the page moves its own focus to the heading.
        connect(heading, &QAction::triggered, this, [this, index] {
            shownView()->setFocus(Qt::OtherFocusReason);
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
        menu->addAction(tr("Stop Reading"), m_readAloud, &ReadAloud::stop)->setObjectName(QStringLiteral("stopReading"));
        return;
    }
    QAction *read = menu->addAction(tr("Read Aloud"), m_readAloud, &ReadAloud::start);
    read->setObjectName(QStringLiteral("readAloud"));
    read->setEnabled(m_readAloud->isAvailable());
    // Why it cannot be chosen, on a line of its own that a screen reader reads with the rest.
    const QString why = m_readAloud->unavailableReason();
    if (!why.isEmpty()) {
        read->setStatusTip(why);
        QAction *note = menu->addAction(why);
        note->setObjectName(QStringLiteral("readAloudNote"));
        note->setEnabled(false);
    }
}

void WebBrowser::showFindDialog()
{
    if (!m_findDialog)
        m_findDialog = new FindDialog(m_page, this);
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}
