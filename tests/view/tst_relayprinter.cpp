/*
 * Prints a page of solid black, three and a half printable areas tall, from a web view through a
 * RelayPrinter that wraps a PDF QPrinter. It then reads back where the ink lies on each sheet and
 * checks that every sheet is inked exactly over its printable area. The data rows vary the
 * orientation and the margins, given in points. Each row sets up the printer, measures its layout
 * in millimetres, loads the page sized from that layout, prints, and then inspects the PDF, in
 * that order.
 */
#include "testmain.h"
#include "enginewait.h"

#include "printedpages.h"
#include "view/print/relayprinter.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QWebEngineView>

class tst_RelayPrinter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesFillThePrintableAreaAndNoMore_data();
    void pagesFillThePrintableAreaAndNoMore();
};

void tst_RelayPrinter::pagesFillThePrintableAreaAndNoMore_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QMarginsF>("margins");

    // Margins are in points: 29 pt is about 10.2 mm; the uneven rows make a left/right or
    // top/bottom swap show up as a wrong margin.
    QTest::newRow("upright, even margins") << false << QMarginsF(29, 29, 29, 29);
    QTest::newRow("upright, a different margin on each side")
            << false << QMarginsF(85, 57, 29, 113);
    QTest::newRow("on its side, a different margin on each side")
            << true << QMarginsF(85, 57, 29, 113);
    QTest::newRow("no margins") << false << QMarginsF();
}

// A page that is ink from edge to edge, three sheets and a half long: every sheet but the last
// is ink over exactly its printable area.
void tst_RelayPrinter::pagesFillThePrintableAreaAndNoMore()
{
    QFETCH(bool, landscape);
    QFETCH(QMarginsF, margins);

    QTemporaryDir dir;
    QPrinter target(QPrinter::HighResolution);
    target.setOutputFormat(QPrinter::PdfFormat);
    target.setOutputFileName(dir.filePath(QStringLiteral("relayed.pdf")));
    target.setPageSize(QPageSize(QPageSize::A4));
    target.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QVERIFY(target.setPageMargins(margins, QPageLayout::Point));
    // At 144 dots per inch one device pixel is 25.4 / 144 ≈ 0.18 mm, the unit of the tolerance
    // used below.
    target.setResolution(144);
    // Both rectangles are in millimetres, and paintRect is measured from the sheet's own origin,
    // so area.left() and area.top() are the left and top margins.
    const QRectF sheet = target.pageLayout().fullRect(QPageLayout::Millimeter);
    const QRectF area = target.pageLayout().paintRect(QPageLayout::Millimeter);

    QWebEngineView view;
    view.resize(400, 300);
    view.show();
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    // With no body margin the ink starts at the very top of the page and runs 3.5 printable
    // heights, so it needs four sheets.
    view.setHtml(QStringLiteral("<style>html, body { margin: 0 } div { height: %1mm; background: black }</style>"
                                "<div></div>").arg(area.height() * 3.5));
    QVERIFY(loaded.wait(EngineWait::Timeout) && loaded.last().value(0).toBool());

    // The view prints into the relay, never directly into target; only the relay knows about the
    // PDF printer.
    RelayPrinter relay(&target);
    QSignalSpy printed(&view, &QWebEngineView::printFinished);
    view.print(&relay);
    QVERIFY(printed.wait(EngineWait::Timeout));
    QVERIFY(printed.last().value(0).toBool());

    const QList<PrintedPages::Ink> pages = PrintedPages::inkInPdf(target.outputFileName());
    // Three full sheets plus one half sheet.
    QCOMPARE(pages.size(), 4);
    const qreal pixel = 25.4 / 144;
    // Right and bottom margins are what the sheet has left beyond the printable area on those
    // sides.
    const QMarginsF expected(area.left(), area.top(), sheet.right() - area.right(), sheet.bottom() - area.bottom());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QMarginsF found = pages.at(i).margins;
        const QString where = QStringLiteral("sheet %1: ink %2 %3 %4 %5 mm from the edges, margins %6 %7 %8 %9 mm")
                                      .arg(i + 1)
                                      .arg(found.left()).arg(found.top()).arg(found.right()).arg(found.bottom())
                                      .arg(expected.left()).arg(expected.top()).arg(expected.right()).arg(expected.bottom());
        // Two pixels, about 0.35 mm, allows for rounding to the 144 dpi grid.
        QVERIFY2(qAbs(found.left() - expected.left()) <= 2 * pixel, qPrintable(where));
        QVERIFY2(qAbs(found.top() - expected.top()) <= 2 * pixel, qPrintable(where));
        QVERIFY2(qAbs(found.right() - expected.right()) <= 2 * pixel, qPrintable(where));
        // On a full sheet the ink reaches the printable area's bottom edge.
        if (i < pages.size() - 1)
            QVERIFY2(qAbs(found.bottom() - expected.bottom()) <= 2 * pixel, qPrintable(where));
        else // The engine's sheets are whole points long: the last holds what they leave over.
            QVERIFY2(qAbs(found.bottom() - expected.bottom() - area.height() / 2) <= 2, qPrintable(where));
    }
}

AMBERVALE_TEST_MAIN(tst_RelayPrinter)

#include "tst_relayprinter.moc"
