#include "form1.h"

#include "form1layout.h"
#include "imagelist.h"
#include "platform.h"
#include "statusbar.h"
#include "steadyactivation.h"
#include "toolbar.h"
#include "warmup.h"

#include "commands/findshortcut.h"
#include "commands/keyboardmenubar.h"
#include "commands/menubar.h"
#include "commands/menuitem.h"
#include "commands/toolbarcommands.h"
#include "common/guard.h"
#include "common/programwindow.h"
#include "common/screenkeeper.h"
#include "common/twips.h"
#include "faithbar/quotationchain.h"
#include "faithbar/quotations.h"
#include "view/documentview.h"
#include "view/book/startpage.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMenuBar>
#include <QResizeEvent>

namespace {

// Keeps the toolbar along the top edge and the faith bar along the bottom edge at the full
// width; the document view is placed by hand and may lie under them.
class ClientArea : public QWidget
{
public:
    using QWidget::QWidget;

    void dock(QWidget *top, QWidget *bottom)
    {
        m_top = top;
        m_bottom = bottom;
        m_top->installEventFilter(this);
        m_bottom->installEventFilter(this);
        arrange();
    }

protected:
    void resizeEvent(QResizeEvent *) override { arrange(); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            arrange();
        return false;
    }

private:
    void arrange()
    {
        if (!m_top)
            return;
        const int topHeight = std::max(Twips::toPixels(Form1Layout::toolbarHeight), m_top->sizeHint().height());
        m_top->setGeometry(0, 0, width(), topHeight);
        const int bottomHeight = Twips::toPixels(Form1Layout::statusBarHeight);
        m_bottom->setGeometry(0, height() - bottomHeight, width(), bottomHeight);
    }

    QWidget *m_top = nullptr;
    QWidget *m_bottom = nullptr;
};

} // namespace

Form1::Form1(Platform &platform, WarmUp *warmUp)
    : m_platform(platform)
    , m_warmUp(warmUp)
{
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose);
    ProgramWindow::mark(this);
    setWindowTitle(QStringLiteral("Ambervale"));
    setWindowIcon(ProgramWindow::icon());
    // Its menus must not have a screen reader name the window again, over Read Aloud too.
    new SteadyActivation(this);

    auto *client = new ClientArea(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    // Creation order matters: the quotation timers are armed first, and every control exists
    // before Load runs.
    m_chain = new QuotationChain(
            platform.clock(), [this](const QString &text) { m_statusBar->Panels(1).setText(text); },
            [this](const QString &message) { m_platform.runtimeError(message); }, this);
    m_imageList = new ImageList(this);
    m_toolbar = new Toolbar(*m_imageList, ToolbarCommands::buttonTable(), client);
    m_statusBar = new StatusBar(client);
    m_view = m_warmUp ? m_warmUp->takeView(client) : nullptr;
    if (!m_view)
        m_view = platform.createDocumentView(client);
    m_view->setObjectName(QStringLiteral("WebBrowser1"));
    m_view->setLeft(Form1Layout::viewLeft);
    m_view->setTop(Form1Layout::viewTop);
    m_view->setWidth(Form1Layout::viewWidth);
    m_view->setHeight(Form1Layout::viewHeight);
    const CommandTargets targets{
            *m_view,
            *m_toolbar,
            *m_statusBar,
            platform.aboutBox(),
            [this] { return m_platform.executablePath(); },
            [this] { close(); },
            [this] { m_platform.endProgram(); },
            [this](const QString &message) { m_platform.runtimeError(message); },
    };
    setMenuBar(new KeyboardMenuBar(this));
    m_menus = new MenuBar(*menuBar(), targets);
    m_toolbarCommands = new ToolbarCommands(targets, this);
    connect(m_toolbar, &Toolbar::ButtonClick, m_toolbarCommands, &ToolbarCommands::Toolbar1_ButtonClick);
    new FindShortcut(*m_view, this);
    // Alt+Home in the view does what the toolbar's Start Page does.
    connect(m_view, &DocumentView::startPageRequested, m_toolbarCommands,
            [this] { m_toolbarCommands->Toolbar1_ButtonClick(ToolbarButton(ToolbarCommands::StartPageButton)); });

    // The bars lie above the view and paint their own background, so that where the view runs
    // under one nothing of the book shows through it.
    m_view->lower();
    // The view's top is 700 twips when the toolbar comes back: pictures and captions stay above.
    m_toolbar->fitHeight(Twips::toPixels(700));
    QStringList quotations{QString::fromLatin1(OpeningQuotation)};
    for (int k = 1; k <= QuotationCount; ++k)
        quotations.append(quotation(k));
    m_statusBar->fitTexts(quotations, QSize(Twips::toPixels(Form1Layout::clientWidth),
                                            Twips::toPixels(Form1Layout::statusBarHeight)));
    // The reader starts in the book: its keys scroll, select and copy straight away.
    m_view->setFocus(Qt::OtherFocusReason);
    client->dock(m_toolbar, m_statusBar);
    setTabOrder(m_view, m_statusBar);
    setTabOrder(m_statusBar, m_toolbar);

    // The stored place and size are the client area's, below the menu bar.
    const int menuHeight = menuBar()->sizeHint().height();
    setGeometry(Twips::toPixels(Form1Layout::clientLeft), Twips::toPixels(Form1Layout::clientTop) - menuHeight,
                Twips::toPixels(Form1Layout::clientWidth), Twips::toPixels(Form1Layout::clientHeight) + menuHeight);
    ScreenKeeper::keep(this);

    Form_Load();
}

float Form1::outerWidth() const
{
    return Twips::fromPixels(frameGeometry().width());
}

float Form1::outerHeight() const
{
    return Twips::fromPixels(frameGeometry().height());
}

void Form1::Form_Load()
{
    QString address;
    tolerant({
            [&] { address = StartPage::address(m_platform.executablePath()); },
            // The view handed over by the warm-up shows this very address already; loading it
            // again would throw away the page rendered behind the splash.
            [&] { if (!m_warmUp || !m_warmUp->handedOver(address)) m_view->Navigate(address); },
            [&] { m_menus->mnuViewStatusBar->setChecked(true); },
            [&] { m_menus->mnuViewtoolbar->setChecked(true); },
            [&] { m_statusBar->Panels(1).setText(QString::fromLatin1(OpeningQuotation)); },
            [&] { m_toolbar->setVisible(true); },
    });
}

void Form1::Form_Resize()
{
    tolerant({
            [&] { m_view->setWidth(outerWidth() - Form1Layout::viewWidthMargin); },
            [&] { m_view->setHeight(outerHeight() - Form1Layout::viewHeightMargin); },
    });
}

bool Form1::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    if (ScreenKeeper::mayBringFrame(event->type()))
        followOuterSize();
    return handled;
}

// The window manager frames the window after it is first shown, and may change the frame
// later, without a resize of the window itself; the outer size has changed all the same.
void Form1::followOuterSize()
{
    if (!isVisible())
        return;
    if (frameGeometry().size() != m_resizedOuterSize)
        resizeForOuterSize();
}

void Form1::resizeForOuterSize()
{
    m_resizedOuterSize = frameGeometry().size();
    Form_Resize();
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    resizeForOuterSize();
}

void Form1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Minimising and restoring count as size changes too.
    if (event->type() == QEvent::WindowStateChange)
        resizeForOuterSize();
}

void Form1::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // The window itself goes only when the event loop next runs; its quotation timers stop now.
    if (event->isAccepted()) {
        delete m_chain;
        m_chain = nullptr;
    }
}
