/*
 * Tests the main window, Form1, as built on a TestPlatform: where its client area, toolbar, status
 * bar and web view sit in twips; the order its controls are made in before its load step runs; the
 * state that load leaves; and how the view is sized when the window is resized. It also tests the
 * stacking and tab order of the two bars, and that closing the window stops its quotation timers.
 * Each test builds its own platform and form. Several tests set prepareView to act on the view
 * when it is made. Geometry checks come only after the window has been shown and exposed.
 */
#include "testmain.h"
#include "testplatform.h"

#include "commands/menubar.h"
#include "commands/menuitem.h"
#include "faithbar/quotationchain.h"
#include "faithbar/quotations.h"
#include "faithbar/timer.h"
#include "shell/form1.h"
#include "shell/form1layout.h"
#include "shell/statusbar.h"
#include "shell/toolbar.h"
#include "common/twips.h"

#include <QAction>
#include <QMenuBar>
#include <QWindow>

class tst_Form1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placeAndSizeInTwips();
    void controlsCreatedInOrderBeforeLoad();
    void loadSetsTheStartState();
    void loadGoesOnAfterAFailingStep();
    void firstShowSizesTheView();
    void resizeRule_data();
    void resizeRule();
    void barsFollowTheClientWidth();
    void toolbarStandsAboveTheView_data();
    void toolbarStandsAboveTheView();
    void nothingOfTheViewShowsThroughTheBars();
    void resizeFromOutsideSizesTheView();
    void tabOrder();
    void closingStopsTheQuotationTimers();
};

// Converts each of x, y, width and height to twips on its own and truncates each to int, so the
// result can be compared with the integer Form1Layout constants.
static QRect twipsRect(const QRect &pixels)
{
    return QRect(int(Twips::fromPixels(pixels.x())), int(Twips::fromPixels(pixels.y())),
                 int(Twips::fromPixels(pixels.width())), int(Twips::fromPixels(pixels.height())));
}

void tst_Form1::placeAndSizeInTwips()
{
    TestPlatform platform;
    Form1 form(platform);
    QCOMPARE(form.windowTitle(), QStringLiteral("Ambervale"));
    QVERIFY(!form.windowIcon().isNull());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The stored place is the client area's, below the menu bar.
    const QPoint clientOnScreen = form.clientArea()->mapToGlobal(QPoint(0, 0));
    // The client area's top-left corner in screen coordinates, converted to twips, must equal the
    // layout's client origin.
    QCOMPARE(Twips::fromPixels(clientOnScreen.x()), float(Form1Layout::clientLeft));
    QCOMPARE(Twips::fromPixels(clientOnScreen.y()), float(Form1Layout::clientTop));
    QCOMPARE(twipsRect(form.clientArea()->rect()).size(), QSize(Form1Layout::clientWidth, Form1Layout::clientHeight));

    const QRect toolbar = twipsRect(form.Toolbar1()->geometry());
    QCOMPARE(toolbar.topLeft(), QPoint(0, 0));
    QCOMPARE(toolbar.width(), Form1Layout::clientWidth);
    // Only a lower bound is checked for the toolbar's height.
    QVERIFY(toolbar.height() >= Form1Layout::toolbarHeight);
    QCOMPARE(twipsRect(form.StatusBar1()->geometry()),
             QRect(0, Form1Layout::statusBarTop, Form1Layout::clientWidth, Form1Layout::statusBarHeight));
    QCOMPARE(form.WebBrowser1()->Left(), float(Form1Layout::viewLeft));
    QCOMPARE(form.WebBrowser1()->Top(), float(Form1Layout::viewTop));
    // The bars lie above the view where they overlap.
    const QObjectList stack = form.clientArea()->children();
    // A widget's children list is in stacking order, and later children paint above earlier ones.
    // An index for the view lower than either bar's therefore puts both bars above it.
    QVERIFY(stack.indexOf(form.WebBrowser1()) < stack.indexOf(form.Toolbar1()));
    QVERIFY(stack.indexOf(form.WebBrowser1()) < stack.indexOf(form.StatusBar1()));
}

void tst_Form1::controlsCreatedInOrderBeforeLoad()
{
    TestPlatform platform;
    QStringList created;
    // Runs when the platform makes the view. At that moment it searches every top-level widget for
    // each name and records only those already present, so the list shows which controls existed
    // before the view.
    platform.prepareView = [&platform, &created](RecordingView &) {
        // The view is made after the timers, the image list, the toolbar and the faith bar.
        for (const char *name : {"Timer20", "Timer1", "ImageList1", "Toolbar1", "StatusBar1"}) {
            const auto windows = QApplication::topLevelWidgets();
            bool found = false;
            for (QObject *root : windows)
                found = found || root->findChild<QObject *>(QLatin1String(name)) != nullptr;
            if (found)
                created.append(QLatin1String(name));
        }
    };
    Form1 form(platform);
    QCOMPARE(created, QStringList({"Timer20", "Timer1", "ImageList1", "Toolbar1", "StatusBar1"}));

    // Timer20 first, down to Timer1, all armed.
    QStringList timerOrder;
    // Children are listed in creation order, so this gives the order in which the chain made its
    // timers.
    for (QObject *child : form.quotationChain()->children())
        if (child->objectName().startsWith(QLatin1String("Timer")))
            timerOrder.append(child->objectName());
    QStringList expected;
    for (int k = 20; k >= 1; --k)
        expected.append(QStringLiteral("Timer%1").arg(k));
    QCOMPARE(timerOrder, expected);
    for (int k = 1; k <= 20; ++k)
        QVERIFY(form.quotationChain()->timer(k)->isEnabled());

    // Load ran with every control in place: the view was asked to navigate, the menus are checked.
    QCOMPARE(platform.recordingView()->calls.size(), 1);
    QVERIFY(form.menus()->mnuViewtoolbar->Checked());
}

void tst_Form1::loadSetsTheStartState()
{
    TestPlatform platform;
    // The path contains a space. The expected address keeps the directory "/opt/my books", then a
    // backslash and the last component with ".exe" added, then "/d.htm".
    platform.path = QStringLiteral("/opt/my books/ambervale");
    Form1 form(platform);
    QCOMPARE(platform.recordingView()->calls,
             QStringList{QStringLiteral("Navigate(res:///opt/my books\\ambervale.exe/d.htm)")});
    QVERIFY(form.menus()->mnuViewStatusBar->Checked());
    QVERIFY(form.menus()->mnuViewtoolbar->Checked());
    QCOMPARE(form.StatusBar1()->Panels(1).Text(),
             QStringLiteral("Faith is the substance of things hoped for,the evidence of things not seen. - Hebrews 11:1"));
    QVERIFY(!form.Toolbar1()->isHidden());
    QVERIFY(!form.StatusBar1()->isHidden());
    for (MenuItem *item : form.menus()->mnuFontSize)
        QVERIFY(!item->Checked());
    QVERIFY(platform.runtimeErrors.isEmpty());
}

void tst_Form1::loadGoesOnAfterAFailingStep()
{
    TestPlatform platform;
    // Makes the view throw on Navigate. The checks below show that load still checks the menus,
    // sets the quotation and shows the toolbar.
    platform.prepareView = [](RecordingView &view) { view.throwing.insert(QStringLiteral("Navigate")); };
    Form1 form(platform);
    QCOMPARE(platform.recordingView()->calls.size(), 1);
    QVERIFY(form.menus()->mnuViewStatusBar->Checked());
    QVERIFY(form.menus()->mnuViewtoolbar->Checked());
    QCOMPARE(form.StatusBar1()->Panels(1).Text(), QString::fromLatin1(OpeningQuotation));
    QVERIFY(!form.Toolbar1()->isHidden());
    // A failure-tolerant handler reports nothing.
    QVERIFY(platform.runtimeErrors.isEmpty());
}

void tst_Form1::firstShowSizesTheView()
{
    TestPlatform platform;
    Form1 form(platform);
    // Before the first show the view keeps the layout's own size. Showing the window replaces it
    // with the outer size less the margins.
    QCOMPARE(form.WebBrowser1()->Width(), float(Form1Layout::viewWidth));
    QCOMPARE(form.WebBrowser1()->Height(), float(Form1Layout::viewHeight));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const float width = form.outerWidth() - Form1Layout::viewWidthMargin;
    const float height = form.outerHeight() - Form1Layout::viewHeightMargin;
    QCOMPARE(form.WebBrowser1()->Width(), width);
    QCOMPARE(form.WebBrowser1()->Height(), height);
    // The widget's pixel geometry must match the twips values converted back with Twips::toPixels.
    QCOMPARE(form.WebBrowser1()->geometry(),
             QRect(Twips::toPixels(Form1Layout::viewLeft), Twips::toPixels(Form1Layout::viewTop),
                   Twips::toPixels(width), Twips::toPixels(height)));
}

void tst_Form1::resizeRule_data()
{
    QTest::addColumn<QSize>("outer"); // pixels
    // -1 means the view keeps the size it got from the 700×500 resize, which is 10200 × 5800
    // twips.
    QTest::addColumn<float>("width"); // twips; -1: unchanged
    QTest::addColumn<float>("height");

    // At 15 twips per pixel the view takes outer width × 15 − 300 and outer height × 15 − 1700.
    // For example, 1000 px gives 15000 − 300 = 14700 and 700 px gives 10500 − 1700 = 8800.
    QTest::newRow("large") << QSize(1000, 700) << 14700.0f << 8800.0f;
    // 19 px is 285 twips, which is under 300, so the width is left alone. 20 px is exactly 300
    // twips, which gives 0.
    QTest::newRow("width below 300 twips keeps the width") << QSize(19, 400) << -1.0f << 4300.0f;
    QTest::newRow("width of exactly 300 twips gives zero") << QSize(20, 400) << 0.0f << 4300.0f;
    // 113 px is 1695 twips, under 1700, so the height is left alone. 114 px is 1710 twips, which
    // gives 10.
    QTest::newRow("height below 1700 twips keeps the height") << QSize(500, 113) << 7200.0f << -1.0f;
    QTest::newRow("height just above 1700 twips") << QSize(500, 114) << 7200.0f << 10.0f;
    QTest::newRow("both below") << QSize(10, 50) << -1.0f << -1.0f;
}

void tst_Form1::resizeRule()
{
    QFETCH(QSize, outer);
    QFETCH(float, width);
    QFETCH(float, height);

    TestPlatform platform;
    Form1 form(platform);
    // Lowers the minimum size so that the tiny outer sizes in the data can be reached.
    form.setMinimumSize(1, 1);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The platform's own frame counts as part of the outer size.
    const QSize frame = form.frameGeometry().size() - form.geometry().size();
    // Sets a known baseline first, so that the unchanged rows have a fixed size to compare
    // against.
    form.resize(QSize(700, 500) - frame);
    QTRY_COMPARE(form.frameGeometry().size(), QSize(700, 500));
    QCOMPARE(form.WebBrowser1()->Width(), 700 * 15.0f - 300);
    QCOMPARE(form.WebBrowser1()->Height(), 500 * 15.0f - 1700);

    form.resize(outer - frame);
    QTRY_COMPARE(form.frameGeometry().size(), outer);
    QCOMPARE(form.outerWidth(), outer.width() * 15.0f);
    QCOMPARE(form.outerHeight(), outer.height() * 15.0f);
    QCOMPARE(form.WebBrowser1()->Width(), width < 0 ? 700 * 15.0f - 300 : width);
    QCOMPARE(form.WebBrowser1()->Height(), height < 0 ? 500 * 15.0f - 1700 : height);
    // Resize never moves the view.
    QCOMPARE(form.WebBrowser1()->Left(), 120.0f);
    QCOMPARE(form.WebBrowser1()->Top(), 720.0f);
}

void tst_Form1::barsFollowTheClientWidth()
{
    TestPlatform platform;
    Form1 form(platform);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.resize(900, 600);
    // The resize is applied asynchronously, so the check is retried until the toolbar has caught
    // up.
    QTRY_COMPARE(form.Toolbar1()->width(), form.clientArea()->width());
    QCOMPARE(form.StatusBar1()->width(), form.clientArea()->width());
    // QRect::bottom() is top + height − 1, so this puts the status bar flush with the client
    // area's bottom edge.
    QCOMPARE(form.StatusBar1()->geometry().bottom(), form.clientArea()->height() - 1);
}

void tst_Form1::toolbarStandsAboveTheView_data()
{
    QTest::addColumn<int>("toolbarToggles");
    QTest::newRow("at start, top at 720 twips") << 0;
    // After the toolbar is hidden and shown again, the view's top is 700 twips instead of the 720
    // it has at start.
    QTest::newRow("toolbar hidden and shown, top at 700 twips") << 2;
}

void tst_Form1::toolbarStandsAboveTheView()
{
    QFETCH(int, toolbarToggles);

    TestPlatform platform;
    Form1 form(platform);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (int i = 0; i < toolbarToggles; ++i)
        form.menus()->mnuViewtoolbar->action()->trigger();
    QVERIFY(form.Toolbar1()->isVisible());
    QCOMPARE(form.WebBrowser1()->Top(), toolbarToggles ? 700.0f : 720.0f);
    // Every button, picture and caption, lies above the view's top edge.
    QVERIFY2(form.Toolbar1()->geometry().bottom() < form.WebBrowser1()->geometry().top(),
             qPrintable(QStringLiteral("toolbar bottom %1, view top %2")
                                .arg(form.Toolbar1()->geometry().bottom())
                                .arg(form.WebBrowser1()->geometry().top())));
}

void tst_Form1::nothingOfTheViewShowsThroughTheBars()
{
    // The view is filled with solid red. The check at the centre proves the colour shows, and then
    // no pixel where a bar overlaps the view may be red.
    const QColor viewColour(255, 0, 0);
    TestPlatform platform;
    platform.prepareView = [viewColour](RecordingView &view) {
        QPalette palette = view.palette();
        palette.setColor(QPalette::Window, viewColour);
        view.setPalette(palette);
        view.setAutoFillBackground(true);
    };
    Form1 form(platform);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The view running under both bars, as hiding and showing the toolbar makes it run into
    // the faith bar.
    form.WebBrowser1()->setTop(0);
    form.WebBrowser1()->setHeight(form.outerHeight());

    const QImage client = form.clientArea()->grab().toImage();
    QVERIFY(client.pixelColor(form.WebBrowser1()->geometry().center()) == viewColour);
    for (const QWidget *bar : {static_cast<QWidget *>(form.Toolbar1()), static_cast<QWidget *>(form.StatusBar1())}) {
        const QRect area = bar->geometry() & form.WebBrowser1()->geometry();
        // A non-empty overlap ensures that the pixel loop checks at least one pixel for each bar.
        QVERIFY(!area.isEmpty());
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                QVERIFY2(client.pixelColor(x, y) != viewColour, qPrintable(QStringLiteral("%1 at %2,%3").arg(bar->objectName()).arg(x).arg(y)));
        }
    }
}

void tst_Form1::resizeFromOutsideSizesTheView()
{
    TestPlatform platform;
    Form1 form(platform);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // As a window manager does it: on the platform window, not through the widget.
    const QSize frame = form.frameGeometry().size() - form.geometry().size();
    // For example, 640 × 480 gives 9600 − 300 = 9300 by 7200 − 1700 = 5500 twips.
    form.windowHandle()->resize(QSize(640, 480) - frame);
    QTRY_COMPARE(form.frameGeometry().size(), QSize(640, 480));
    QCOMPARE(form.WebBrowser1()->Width(), 640 * 15.0f - 300);
    QCOMPARE(form.WebBrowser1()->Height(), 480 * 15.0f - 1700);
}

void tst_Form1::tabOrder()
{
    TestPlatform platform;
    Form1 form(platform);
    // Walking the focus chain from the view meets the faith bar before the toolbar.
    QList<QWidget *> met;
    // Walks the chain from the widget after the view and stops on null or on returning to the
    // view. Only the two bars are recorded, in the order they are met.
    for (QWidget *next = form.WebBrowser1()->nextInFocusChain(); next && next != form.WebBrowser1();
         next = next->nextInFocusChain()) {
        if (next == form.StatusBar1() || next == form.Toolbar1())
            met.append(next);
    }
    QCOMPARE(met, (QList<QWidget *>{form.StatusBar1(), form.Toolbar1()}));
}

void tst_Form1::closingStopsTheQuotationTimers()
{
    TestPlatform platform;
    // A QPointer becomes null once the form is destroyed, which is what the wait after the close
    // relies on.
    QPointer<Form1> form = new Form1(platform);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // Advances the platform's manual clock to 60000 ms, at which point the first quotation must be
    // showing.
    platform.manualClock.advanceTo(60000);
    QCOMPARE(form->StatusBar1()->Panels(1).Text(), quotation(1));
    form->close();
    // The clock keeps running after the close and again after the form is gone. No runtime error
    // may follow.
    platform.manualClock.advanceTo(180000);
    QTRY_VERIFY(form.isNull());
    platform.manualClock.advanceTo(600000);
    QVERIFY(platform.runtimeErrors.isEmpty());
}

AMBERVALE_TEST_MAIN(tst_Form1)
#include "tst_form1.moc"
