#include "relayprinter.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPrintEngine>

#include <climits>

namespace {

// The sheet the engine lays out and draws on: the target's printable area. The engine sizes
// each page's picture by the sheet's size alone, whatever its orientation, so a sheet wider
// than it is tall is given that size, not turned.
QPageLayout sheetFor(const QPrinter &target)
{
    // For example, an A4 target with 10 mm margins has a 190 × 277 mm paint rect. That becomes a
    // custom page size of exactly that size, portrait, with zero margins; ExactMatch keeps it from
    // being snapped to a standard size.
    QPageLayout sheet(QPageSize(target.pageLayout().paintRect(QPageLayout::Millimeter).size(),
                                QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                      QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    // Full-page mode adds no margins of its own to the sheet.
    sheet.setMode(QPageLayout::FullPageMode);
    return sheet;
}

class RelayPrintEngine : public QPrintEngine
{
public:
    // The sheet, resolution, colour mode and page order are read from the target once, here; later
    // changes to the target are not seen by this engine.
    explicit RelayPrintEngine(QPrinter *target)
        : m_target(target)
        , m_sheet(sheetFor(*target))
        , m_resolution(target->resolution())
        , m_colorMode(target->colorMode())
        , m_pageOrder(target->pageOrder())
    {
    }

    // A page break goes to the target, where the relay paint engine's painter is already open.
    bool newPage() override { return m_target->newPage(); }
    // Aborting is refused, so the job cannot be cancelled through the relay.
    bool abort() override { return false; }
    // The state is set only by the relay paint engine as its painter begins and ends.
    QPrinter::PrinterState printerState() const override { return m_state; }
    void setState(QPrinter::PrinterState state) { m_state = state; }

    int metric(QPaintDevice::PaintDeviceMetric metric) const override
    {
        // Sizes come from the whole sheet, which is the target's printable area; for example, 190
        // mm at 600 dpi gives 4488 pixels.
        const QSize pixels = m_sheet.fullRectPixels(m_resolution).size();
        const QSizeF millimetres = m_sheet.fullRect(QPageLayout::Millimeter).size();
        switch (metric) {
        case QPaintDevice::PdmWidth:
            return pixels.width();
        case QPaintDevice::PdmHeight:
            return pixels.height();
        case QPaintDevice::PdmWidthMM:
            return qRound(millimetres.width());
        case QPaintDevice::PdmHeightMM:
            return qRound(millimetres.height());
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY:
            return m_resolution;
        case QPaintDevice::PdmNumColors:
            // Reports a true-colour device: as many colours as an int holds, 32 bits deep, at a
            // pixel ratio of 1.
            return INT_MAX;
        case QPaintDevice::PdmDepth:
            return 32;
        case QPaintDevice::PdmDevicePixelRatio:
            return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        // Any other metric reads as 0.
        return 0;
    }

    // The engine turns and sizes the sheet after each page it is given; any change would only
    // draw the page at another size. Copies and collating are the target's business.
    void setProperty(PrintEnginePropertyKey, const QVariant &) override {}

    // Every answer comes from the fixed sheet, so the engine sees a full-page layout with no
    // margins of the printable area, whatever it asks.
    QVariant property(PrintEnginePropertyKey key) const override
    {
        switch (key) {
        case PPK_QPageLayout:
            return QVariant::fromValue(m_sheet);
        case PPK_QPageSize:
            return QVariant::fromValue(m_sheet.pageSize());
        case PPK_QPageMargins:
            return QVariant::fromValue(qMakePair(m_sheet.margins(), m_sheet.units()));
        case PPK_Orientation:
            return m_sheet.orientation();
        case PPK_FullPage:
            return true;
        case PPK_Resolution:
            return m_resolution;
        case PPK_ColorMode:
            return m_colorMode;
        case PPK_PageOrder:
            return m_pageOrder;
        case PPK_CopyCount:
        case PPK_NumberOfCopies:
            // One copy, uncollated, is reported, and multiple copies are reported as supported,
            // which leaves copies to the target.
            return 1;
        case PPK_CollateCopies:
            return false;
        case PPK_SupportsMultipleCopies:
            return true;
        case PPK_PageRect:
        case PPK_PaperRect:
            // The page rect and paper rect are both the whole sheet in pixels, since the sheet has
            // no margins.
            return m_sheet.fullRectPixels(m_resolution);
        default:
            // Unknown keys give an invalid QVariant.
            return {};
        }
    }

private:
    QPrinter *m_target;
    QPageLayout m_sheet;
    int m_resolution;
    QPrinter::ColorMode m_colorMode;
    QPrinter::PageOrder m_pageOrder;
    QPrinter::PrinterState m_state = QPrinter::Idle;
};

// Paints what is drawn on the sheet onto the target, whose own origin is the corner of its
// printable area. The engine draws nothing but pictures.
class RelayPaintEngine : public QPaintEngine
{
public:
    // Claiming every feature keeps QPainter from falling back to emulation for this engine.
    RelayPaintEngine(QPrinter *target, RelayPrintEngine *printEngine)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_target(target)
        , m_printEngine(printEngine)
    {
    }

    // The device passed in is ignored: a painter is opened on the target instead, and a failure
    // puts the print engine in the Error state.
    bool begin(QPaintDevice *) override
    {
        const bool begun = m_painter.begin(m_target);
        m_printEngine->setState(begun ? QPrinter::Active : QPrinter::Error);
        return begun;
    }

    bool end() override
    {
        const bool ended = m_painter.end();
        m_printEngine->setState(ended ? QPrinter::Idle : QPrinter::Error);
        return ended;
    }

    // Only the transform and render hints are carried over; pen, brush and clip are not, since
    // only pictures are drawn.
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyTransform)
            m_painter.setTransform(state.transform());
        if (state.state() & DirtyHints)
            m_painter.setRenderHints(state.renderHints());
    }

    // The picture is redrawn with the same rectangles, and the transform carried over places it on
    // the target.
    void drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &source) override
    {
        m_painter.drawPixmap(target, pixmap, source);
    }

    void drawImage(const QRectF &target, const QImage &image, const QRectF &source,
                   Qt::ImageConversionFlags flags) override
    {
        m_painter.drawImage(target, image, source, flags);
    }

    // A user-defined type, so it is not taken for any built-in engine such as the picture engine.
    Type type() const override { return QPaintEngine::User; }

private:
    QPrinter *m_target;
    RelayPrintEngine *m_printEngine;
    QPainter m_painter;
};

} // namespace

// The base printer's own engines are replaced right away.
RelayPrinter::RelayPrinter(QPrinter *target)
    : QPrinter(QPrinter::HighResolution)
{
    // The print engine is made first because the paint engine keeps a raw pointer to it for state
    // updates; both are owned here.
    auto printEngine = std::make_unique<RelayPrintEngine>(target);
    m_paintEngine = std::make_unique<RelayPaintEngine>(target, printEngine.get());
    m_printEngine = std::move(printEngine);
    setEngines(m_printEngine.get(), m_paintEngine.get());
}

// Members go in reverse order, so the paint engine, which points at the print engine, is destroyed
// first.
RelayPrinter::~RelayPrinter() = default;
