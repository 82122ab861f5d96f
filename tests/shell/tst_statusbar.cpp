/*
 * Tests the main window's status bar, whose only panel is number 1. At the window's stored size
 * every quotation must show whole in the panel's label, within the label's width and height, in a
 * font no smaller than the minimum. In a narrower window the shown text is cut and ends in an
 * ellipsis, while the full text stays reachable through the panel, the tool tip and the label's
 * accessible name and description. Any other panel number throws StepFailure.
 */
#include "testmain.h"
#include "testplatform.h"

#include "faithbar/quotations.h"
#include "shell/form1.h"
#include "shell/form1layout.h"
#include "shell/statusbar.h"
#include "common/twips.h"

#include <QLabel>

class tst_StatusBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyQuotationShowsWhole_data();
    void everyQuotationShowsWhole();
    void narrowWindowShortensTheTextVisibly();
    void otherPanelsFail();
};

// Takes the bar's first QLabel child as the label that draws the panel's text.
static QLabel *panelLabel(StatusBar *bar)
{
    return bar->findChild<QLabel *>();
}

// One row for the opening quotation, then one for each quotation numbered 1 to QuotationCount.
void tst_StatusBar::everyQuotationShowsWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("opening quotation") << QString::fromLatin1(OpeningQuotation);
    for (int k = 1; k <= QuotationCount; ++k)
        QTest::addRow("quotation %d", k) << quotation(k);
}

void tst_StatusBar::everyQuotationShowsWhole()
{
    QFETCH(QString, text);

    TestPlatform platform;
    Form1 form(platform);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    StatusBar *bar = form.StatusBar1();
    // The bar must have its stored size, converted from twips, before the fit is judged.
    QCOMPARE(bar->size(), QSize(Twips::toPixels(Form1Layout::clientWidth), Twips::toPixels(Form1Layout::statusBarHeight)));

    bar->Panels(1).setText(text);
    QCOMPARE(bar->shownText(), text);
    // No tool tip means the text was not shortened; the bar sets one only while it cuts the text,
    // as the narrow-window test shows.
    QVERIFY(bar->toolTip().isEmpty());
    const QLabel *label = panelLabel(bar);
    const QFontMetrics metrics = label->fontMetrics();
    QVERIFY2(metrics.horizontalAdvance(text) <= label->contentsRect().width(),
             qPrintable(QStringLiteral("%1 > %2").arg(metrics.horizontalAdvance(text)).arg(label->contentsRect().width())));
    // Ascenders and descenders within the label, and the label within the bar.
    QVERIFY2(metrics.height() <= label->contentsRect().height(),
             qPrintable(QStringLiteral("%1 > %2").arg(metrics.height()).arg(label->contentsRect().height())));
    QVERIFY(bar->rect().contains(label->geometry()));
    // Whatever font the label ends up with must be at least StatusBar::minimumPixels.
    QVERIFY(QFontInfo(label->font()).pixelSize() >= StatusBar::minimumPixels);
}

void tst_StatusBar::narrowWindowShortensTheTextVisibly()
{
    TestPlatform platform;
    Form1 form(platform);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    StatusBar *bar = form.StatusBar1();
    const QString text = quotation(11);
    bar->Panels(1).setText(text);
    const QSize stored = form.size();

    // 300 pixels is too narrow for quotation 11. The bar only follows the client area once layout
    // has run, hence the retrying compare.
    form.resize(300, stored.height());
    QTRY_COMPARE(bar->width(), form.clientArea()->width());
    const QString shown = bar->shownText();
    // U+2026 is the horizontal ellipsis; everything before it must be the start of the full text.
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    QVERIFY(text.startsWith(shown.chopped(1)));
    QVERIFY(panelLabel(bar)->fontMetrics().horizontalAdvance(shown) <= panelLabel(bar)->contentsRect().width());
    // The whole text stays within reach: the panel, the tool tip, assistive technology.
    QCOMPARE(bar->Panels(1).Text(), text);
    QCOMPARE(bar->toolTip(), text);
    QCOMPARE(panelLabel(bar)->accessibleName(), text);
    QCOMPARE(panelLabel(bar)->accessibleDescription(), text);

    // A new text while narrow is shortened too; widening shows it whole again.
    bar->Panels(1).setText(quotation(7));
    // Text set while narrow updates the tool tip at once, without a resize.
    QCOMPARE(bar->toolTip(), quotation(7));
    form.resize(stored);
    QTRY_COMPARE(bar->width(), form.clientArea()->width());
    QCOMPARE(bar->shownText(), quotation(7));
    QVERIFY(bar->toolTip().isEmpty());
}

void tst_StatusBar::otherPanelsFail()
{
    // A bar made without a window is enough to test the panel numbering.
    StatusBar bar;
    QVERIFY_THROWS_EXCEPTION(StepFailure, bar.Panels(2));
    QVERIFY_THROWS_EXCEPTION(StepFailure, bar.Panels(0));
    bar.Panels(1).setText(QStringLiteral("x"));
    QCOMPARE(bar.Panels(1).Text(), QStringLiteral("x"));
}

AMBERVALE_TEST_MAIN(tst_StatusBar)
#include "tst_statusbar.moc"
