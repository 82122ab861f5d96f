#include "bookprinter.h"

#include "view/book/bookview.h"
#include "view/print/printhandler.h"
#include "view/accessibility/printdialogaccess.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>

#include <limits>

namespace {

// The page is laid out at the screen's usual resolution, so that lines and pages break alike
// on every device, and drawn at the device's own.
constexpr qreal layoutDotsPerInch = 96;

// A line of the laid out text, where it stands.
struct Line
{
    QTextLine line;
    QPointF origin;
    qreal top = 0;
    qreal bottom = 0;
};

QList<Line> linesOf(QTextDocument *document)
{
    QList<Line> lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextLayout *layout = block.layout();
        // Where the block's lines are counted from, in a frame of a list or table too.
        const QPointF origin = document->documentLayout()->blockBoundingRect(block).topLeft()
                - layout->boundingRect().topLeft();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.append({line, origin, origin.y() + line.y(), origin.y() + line.y() + line.height()});
        }
    }
    return lines;
}

// Where each page starts, each holding as many whole lines as fit.
QList<qreal> pageStarts(const QList<Line> &lines, qreal pageHeight)
{
    QList<qreal> starts{0};
    for (const Line &line : lines) {
        while (line.bottom > starts.last() + pageHeight)
            starts.append(line.top > starts.last() ? line.top : starts.last() + pageHeight);
    }
    return starts;
}

} // namespace

BookPrinter::BookPrinter(BookView *view, QObject *parent)
    : QObject(parent)
    , m_view(view)
{
}

bool BookPrinter::print(bool promptUser)
{
    if (isBusy())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_view->title());
    PrintHandler::keepClearOfEdges(printer);
    if (promptUser) {
        QPrintDialog dialog(&printer, m_view);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
                          | QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, m_view->textCursor().hasSelection());
        PrintDialogAccess::fit(&dialog);
        m_inDialog = true;
        const bool accepted = dialog.exec() == QDialog::Accepted;
        m_inDialog = false;
        if (!accepted)
            return false;
    } else if (printer.outputFormat() != QPrinter::NativeFormat
               && (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())) {
        return false;
    }
    const bool printed = paint(&printer, printer.printRange() == QPrinter::Selection);
    // Reported once the caller has its answer, as a job of the web's engine is.
    QMetaObject::invokeMethod(this, [this, printed] { Q_EMIT printingFinished(printed); }, Qt::QueuedConnection);
    return true;
}

bool BookPrinter::printPreview()
{
    if (isBusy())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(PrintHandler::previewResolution(m_view));
    printer.setDocName(m_view->title());
    PrintHandler::keepClearOfEdges(printer);
    QPrintPreviewDialog preview(&printer, m_view);
    preview.resize(m_view->window()->size().expandedTo(QSize(800, 600)));
    PrintDialogAccess::fit(&preview);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *pages) { paint(pages, false); });
    m_inDialog = true;
    preview.exec();
    m_inDialog = false;
    return true;
}

bool BookPrinter::paint(QPrinter *printer, bool selectionOnly)
{
    const std::unique_ptr<QTextDocument> document = m_view->printableDocument(selectionOnly);
    // Fonts in points are measured for this resolution, not the screen's.
    QImage layoutDevice(1, 1, QImage::Format_RGB32);
    layoutDevice.setDotsPerMeterX(qRound(layoutDotsPerInch / 0.0254));
    layoutDevice.setDotsPerMeterY(qRound(layoutDotsPerInch / 0.0254));
    document->documentLayout()->setPaintDevice(&layoutDevice);
    QTextFrameFormat frame = document->rootFrame()->frameFormat();
    frame.setMargin(0);
    frame.setPadding(0);
    document->rootFrame()->setFrameFormat(frame);
    document->setUseDesignMetrics(true);
    const QRectF area = printer->pageLayout().paintRect(QPageLayout::Inch);
    const QSizeF page(area.width() * layoutDotsPerInch, area.height() * layoutDotsPerInch);
    // Glyphs drawn at a device's own resolution may reach a pixel or two past where they were
    // laid out: the text keeps that far inside the margin.
    document->setTextWidth(page.width() - 2);
    const QList<Line> lines = linesOf(document.get());
    const QList<qreal> starts = pageStarts(lines, page.height());

    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const qreal scaleX = printer->logicalDpiX() / layoutDotsPerInch;
    const qreal scaleY = printer->logicalDpiY() / layoutDotsPerInch;
    const QPageRanges ranges = printer->printRange() == QPrinter::PageRange ? printer->pageRanges() : QPageRanges();
    bool first = true;
    for (int number = 1; number <= starts.size(); ++number) {
        if (!ranges.isEmpty() && !ranges.contains(number))
            continue;
        if (!first)
            printer->newPage();
        first = false;
        painter.save();
        painter.scale(scaleX, scaleY);
        const qreal top = starts.at(number - 1);
        painter.translate(0, -top);
        painter.setPen(Qt::black);
        // Each line on the page it starts on, whole.
        const qreal bottom = number < starts.size() ? starts.at(number) : std::numeric_limits<qreal>::max();
        for (const Line &line : lines) {
            if (line.top >= top && line.top < bottom)
                line.line.draw(&painter, line.origin);
        }
        painter.restore();
    }
    return painter.end();
}
