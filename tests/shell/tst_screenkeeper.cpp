/*
 * Checks that ScreenKeeper brings a window back inside a screen's free area. shiftInto is tested
 * as a plain function on a fixed 640 x 512 area, comparing the offset it returns. windowPlaces
 * places a real 200 x 100 window against the primary screen's available area, calls keep before
 * show, and checks where the exposed frame ends up.
 */
#include "testmain.h"

#include "common/screenkeeper.h"

#include <QScreen>

class tst_ScreenKeeper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shiftInto_data();
    void shiftInto();
    void windowPlaces_data();
    void windowPlaces();
};

void tst_ScreenKeeper::shiftInto_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("shift");

    // On a 640 x 512 free area, as a 1280 x 1024 screen at twice the scale.
    QTest::newRow("fits: stays where stored") << QRect(50, 50, 500, 300) << QPoint(0, 0);
    QTest::newRow("touching the edges: stays") << QRect(0, 0, 640, 512) << QPoint(0, 0);
    // The right edge 116 + 561 = 677 passes 640 by 37, so the shift is -37; the bottom, 98 + 381 =
    // 479, stays inside.
    QTest::newRow("past the right edge: left just enough") << QRect(116, 98, 561, 381) << QPoint(-37, 0);
    QTest::newRow("past the bottom: up just enough") << QRect(10, 300, 200, 300) << QPoint(0, -88);
    QTest::newRow("above the top: down") << QRect(10, -20, 100, 100) << QPoint(0, 20);
    QTest::newRow("past the left edge: right") << QRect(-30, 10, 100, 100) << QPoint(30, 0);
    QTest::newRow("past two edges") << QRect(600, 500, 100, 100) << QPoint(-60, -88);
    // A frame wider than the area cannot fit, so its left edge is put at the area's left, from 100
    // to 0.
    QTest::newRow("wider than the screen: its left edge shows") << QRect(100, 0, 800, 100) << QPoint(-100, 0);
}

void tst_ScreenKeeper::shiftInto()
{
    QFETCH(QRect, frame);
    QFETCH(QPoint, shift);
    QCOMPARE(ScreenKeeper::shiftInto(frame, QRect(0, 0, 640, 512)), shift);
}

void tst_ScreenKeeper::windowPlaces_data()
{
    QTest::addColumn<QPoint>("offset"); // from the free area's top-left corner
    QTest::addColumn<bool>("fits");

    QTest::newRow("stored place that fits") << QPoint(20, 30) << true;
    QTest::newRow("stored place past the right edge") << QPoint(-150, 30) << false;
    QTest::newRow("stored place past the bottom") << QPoint(20, -60) << false;
}

void tst_ScreenKeeper::windowPlaces()
{
    QFETCH(QPoint, offset);
    QFETCH(bool, fits);

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A negative offset counts back from one past right() or bottom(): x = -150 puts the 200-wide
    // window's left edge 150 before the right edge, so 50 pixels overflow.
    const QPoint corner(offset.x() < 0 ? area.right() + 1 + offset.x() : area.left() + offset.x(),
                        offset.y() < 0 ? area.bottom() + 1 + offset.y() : area.top() + offset.y());
    QWidget window;
    window.setGeometry(QRect(corner, QSize(200, 100)));
    // keep comes before show, so the place is expected to be corrected by the time the window is
    // exposed.
    ScreenKeeper::keep(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(area.contains(window.frameGeometry()));
    if (fits) {
        QCOMPARE(window.geometry().topLeft(), corner);
    } else {
        // Moved just enough: it touches the edge it would have passed.
        QVERIFY(window.frameGeometry().right() == area.right() || window.frameGeometry().bottom() == area.bottom());
        // Only the overflowing axis moves, so the other coordinate keeps its stored value.
        QVERIFY(window.geometry().x() == corner.x() || window.geometry().y() == corner.y());
    }
}

AMBERVALE_TEST_MAIN(tst_ScreenKeeper)
#include "tst_screenkeeper.moc"
