#include "printhandler.h"

#include "view/web/guardedpage.h"
#include "view/print/relayprinter.h"
#include "view/accessibility/printdialogaccess.h"

#include <QEventLoop>
#include <QFile>
#include <QPaintEngine>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <cmath>

// The engine prints to a device by drawing each page as one picture. At 600 dpi text is sharp
// on paper (a page at 1200 dpi would take half a gigabyte).
static constexpr int printResolution = 600;

// The preview keeps every page in memory and shows it at the screen's own size at 100 %. Drawn
// at one and a half times what the screen can show, a page stays sharp zoomed in a little and
// takes a quarter of the time and memory it takes at 300 dpi (the book's preview came in
// three seconds instead of under one).
int PrintHandler::previewResolution(const QWidget *preview)
{
    const qreal screenDotsPerInch = preview->logicalDpiX() * preview->devicePixelRatioF();
    return qBound(96, qRound(1.5 * screenDotsPerInch), 300);
}

// A script of the program's own for web pages, from the program's resources.
static QString script(const QString &name)
{
    QFile file(QStringLiteral(":/view/print/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

static bool printsToPdfFile(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

static QPageRanges chosenPages(const QPrinter &printer)
{
    return printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
}

// The engine takes margins in whole points for a PDF file, but lays out the pages for a
// printer or the preview in the exact printable area: in whole points both break lines and
// pages alike. Rounded up, a margin stays at least what the printer needs.
static QMarginsF wholePoints(const QMarginsF &points)
{
    const auto whole = [](qreal value) { return std::ceil(value - 0.001); };
    return QMarginsF(whole(points.left()), whole(points.top()), whole(points.right()), whole(points.bottom()));
}

static void marginsInWholePoints(QPrinter &printer)
{
    QPageLayout layout = printer.pageLayout();
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    layout.setUnits(QPageLayout::Point);
    layout.setMargins(wholePoints(margins));
    printer.setPageLayout(layout);
}

// Many printers cannot print closer than a few millimetres to the edge: a page keeps 10 mm clear
// on every side, and more where the printer needs it, unless the reader sets other margins.
void PrintHandler::keepClearOfEdges(QPrinter &printer)
{
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QMarginsF least = layout.minimumMargins();
    const qreal clear = 10 * 72 / 25.4;
    layout.setMargins(wholePoints(QMarginsF(qMax(clear, least.left()), qMax(clear, least.top()),
                                            qMax(clear, least.right()), qMax(clear, least.bottom()))));
    printer.setPageLayout(layout);
}

// While the preview draws, the printer paints into pictures instead of its device.
static bool isPreviewing(QPrinter &printer)
{
    const QPaintEngine *engine = printer.paintEngine();
    return engine && engine->type() == QPaintEngine::Picture;
}

PrintHandler::PrintHandler(QWebEngineView *view, QObject *parent)
    : QObject(parent)
    , m_view(view)
{
    // A page that sends itself elsewhere meanwhile stays where it is.
    connect(view->page(), &QWebEnginePage::navigationRequested, this, [this](QWebEngineNavigationRequest &request) {
        if (isBusy() && request.isMainFrame())
            request.reject();
    });
    // A page's own print handlers run inside the job, where one that never returns would hold
    // it for good: they are stopped before any of them runs.
    QWebEngineScript printHandlers;
    printHandlers.setName(QStringLiteral("no page print handlers"));
    printHandlers.setInjectionPoint(QWebEngineScript::DocumentCreation);
    printHandlers.setWorldId(QWebEngineScript::MainWorld);
    printHandlers.setRunsOnSubFrames(true);
    printHandlers.setSourceCode(script(QStringLiteral("noprinthandlers.js")));
    view->page()->scripts().insert(printHandlers);
}

PrintHandler::~PrintHandler() = default;

bool PrintHandler::print(bool promptUser)
{
    if (isBusy())
        return false;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(m_view->page()->title());
    keepClearOfEdges(*printer);
    if (promptUser) {
        QPrintDialog dialog(printer.get(), m_view);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
                          | QAbstractPrintDialog::PrintShowPageSize
                          | QAbstractPrintDialog::PrintCollateCopies);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, m_view->page()->hasSelection());
        PrintDialogAccess::fit(&dialog);
        m_inDialog = true;
        const bool accepted = dialog.exec() == QDialog::Accepted;
        m_inDialog = false;
        if (!accepted)
            return false;
    } else if (printer->outputFormat() != QPrinter::NativeFormat && !printsToPdfFile(*printer)) {
        return false;
    }
    start(std::move(printer));
    return true;
}

void PrintHandler::start(std::unique_ptr<QPrinter> printer)
{
    m_printer = std::move(printer);
    marginsInWholePoints(*m_printer);
    whenPageAnswers([this](bool answered) {
        if (!answered)
            finish(false);
        else if (m_printer->printRange() == QPrinter::Selection)
            printSelection();
        else
            printFrom(m_view);
    });
}

void PrintHandler::printFrom(QWebEngineView *view)
{
    // A navigation drops the job without an answer; the handler must not stay busy for good.
    connect(view->page(), &QWebEnginePage::loadStarted, this, [this] {
        if (m_printer)
            finish(false);
    }, Qt::SingleShotConnection);
    if (printsToPdfFile(*m_printer)) {
        connect(view->page(), &QWebEnginePage::pdfPrintingFinished, this,
                [this](const QString &, bool success) { finish(success); },
                Qt::SingleShotConnection);
        view->page()->printToPdf(m_printer->outputFileName(), m_printer->pageLayout(),
                                 chosenPages(*m_printer));
    } else {
        m_printer->setResolution(printResolution);
        m_relay = std::make_unique<RelayPrinter>(m_printer.get());
        m_relay->setPageRanges(chosenPages(*m_printer));
        connect(view, &QWebEngineView::printFinished, this,
                [this](bool success) { finish(success); }, Qt::SingleShotConnection);
        view->print(m_relay.get());
    }
}


// The engine prints whole documents only: the selection becomes a document of its own, in a
// view that is never shown, with the same profile, address and text size.
void PrintHandler::printSelection()
{
    QPointer<QWebEnginePage> source = m_view->page();
    QPointer<PrintHandler> self(this);
    // In a world of its own: the book runs no scripts of its own, and a web page's cannot
    // tamper with this one.
    source->runJavaScript(script(QStringLiteral("printselection.js")), QWebEngineScript::ApplicationWorld,
                          [self, source](const QVariant &html) {
        if (!self)
            return;
        if (!source) {
            self->finish(false);
            return;
        }
        self->m_selectionView = std::make_unique<QWebEngineView>();
        // Under the same guard as the view: the selection's markup is the page's, handlers and all.
        auto *page = new GuardedPage(source->profile(), self->m_selectionView.get());
        self->m_selectionView->setPage(page);
        for (auto size : { QWebEngineSettings::DefaultFontSize, QWebEngineSettings::DefaultFixedFontSize })
            page->settings()->setFontSize(size, source->settings()->fontSize(size));
        connect(page, &QWebEnginePage::loadFinished, self, [self](bool ok) {
            if (ok)
                self->printFrom(self->m_selectionView.get());
            else
                self->finish(false);
        }, Qt::SingleShotConnection);
        page->setHtml(html.toString(), source->url());
    });
}

void PrintHandler::finish(bool success)
{
    // The engine may still hold the printer while it reports: let it go first.
    QMetaObject::invokeMethod(
            this,
            [this, success] {
                stopWaiting();
                m_selectionView.reset();
                m_relay.reset();
                m_printer.reset();
                Q_EMIT printingFinished(success);
            },
            Qt::QueuedConnection);
}

bool PrintHandler::printPreview()
{
    if (isBusy())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(previewResolution(m_view));
    printer.setDocName(m_view->page()->title());
    keepClearOfEdges(printer);
    QPrintPreviewDialog preview(&printer, m_view);
    preview.resize(m_view->window()->size().expandedTo(QSize(800, 600)));
    PrintDialogAccess::fit(&preview);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this, &preview](QPrinter *printer) { paintPreview(printer, &preview); });
    m_inDialog = true;
    preview.exec();
    m_inDialog = false;
    m_relay.reset();
    return true;
}

void PrintHandler::paintPreview(QPrinter *printer, QWidget *preview)
{
    // The engine paints later, from its own loop: a new page setup asked for meanwhile would
    // take the printer out of preview mode under it, and the pages would go to the device.
    // So nothing in the preview can be changed until the pages are drawn, and a request
    // that comes in anyway is dropped.
    if (m_painting)
        return;
    m_painting = true;
    preview->setEnabled(false);
    bool answered = false;
    QEventLoop waiting;
    whenPageAnswers([&answered, &waiting](bool answer) {
        answered = answer;
        waiting.quit();
    });
    waiting.exec();
    if (!answered) {
        stopWaiting();
        preview->setEnabled(true);
        m_painting = false;
        return;
    }
    // The reader may have set other margins in the preview's page setup.
    marginsInWholePoints(*printer);
    QEventLoop loop;
    // A navigation or a lost renderer ends the engine's work on the pages without an answer.
    connect(m_view->page(), &QWebEnginePage::loadStarted, &loop, &QEventLoop::quit);
    connect(m_view->page(), &QWebEnginePage::renderProcessTerminated, &loop, &QEventLoop::quit);
    if (printsToPdfFile(*printer)) {
        connect(m_view->page(), &QWebEnginePage::pdfPrintingFinished, &loop, &QEventLoop::quit);
        m_view->page()->printToPdf(printer->outputFileName(), printer->pageLayout(),
                                   chosenPages(*printer));
        loop.exec();
    } else {
        // Either drawing the preview's pages or printing from the preview to a printer.
        const bool toPaper = !isPreviewing(*printer);
        const int shownResolution = printer->resolution();
        if (toPaper)
            printer->setResolution(printResolution);
        m_relay = std::make_unique<RelayPrinter>(printer);
        m_relay->setPageRanges(chosenPages(*printer));
        connect(m_view, &QWebEngineView::printFinished, &loop, &QEventLoop::quit);
        m_view->print(m_relay.get());
        loop.exec();
        if (toPaper)
            printer->setResolution(shownResolution);
    }
    stopWaiting();
    preview->setEnabled(true);
    m_painting = false;
}

// Shows the modal wait, then asks the page's renderer for a sign of life: a job sent to a
// renderer that cannot answer (a page stuck in a loop of its own) never ends, and once the
// engine has a job nothing may end it early, since the page or its renderer going meanwhile
// takes the program down. So the reader may cancel only until the renderer has answered.
void PrintHandler::whenPageAnswers(const std::function<void(bool)> &next)
{
    showWaiting();
    const int asking = ++m_asking;
    const auto decide = [this, asking, next](bool answered) {
        if (asking != m_asking)
            return;
        ++m_asking;
        if (m_cancel)
            m_cancel->setEnabled(false);
        next(answered);
    };
    connect(m_waiting, &QProgressDialog::canceled, this, [decide] { decide(false); });
    QPointer<PrintHandler> self(this);
    m_view->page()->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                                  [self, decide](const QVariant &) {
                                      if (self)
                                          decide(true);
                                  });
}

void PrintHandler::showWaiting()
{
    if (m_waiting)
        return;
    m_waiting = new QProgressDialog(tr("Preparing the pages..."), QString(), 0, 0, m_view->window());
    m_cancel = new QPushButton(tr("Cancel"), m_waiting);
    m_waiting->setCancelButton(m_cancel);
    m_waiting->setWindowTitle(tr("Print"));
    m_waiting->setWindowModality(Qt::ApplicationModal);
    m_waiting->setAutoClose(false);
    m_waiting->setAutoReset(false);
    m_waiting->setMinimumDuration(0);
    m_waiting->show();
}

void PrintHandler::stopWaiting()
{
    delete m_waiting;
}
