/*
 * Checks Artwork, which chooses among a picture and its larger drawings (named by pathAt with a
 * zoom) to give pixmaps, icons and cursors for a device pixel ratio. Expected pixels come from
 * loading the chosen drawing directly and masking the toolbar pictures' mask colour. Where the
 * ratio falls between zooms, that drawing is also smoothly scaled down to the device size. Results
 * must also differ from the natural drawing scaled up, so they cannot have come from upscaling.
 * Both sides pass through plain or drawing, which set the device pixel ratio to 1, so QImage
 * comparisons see pixels only.
 */
#include "testmain.h"

#include "common/artwork.h"

#include <QBitmap>
#include <QPainter>

namespace {

// The colour that is masked out of the toolbar pictures. It is passed to Artwork for those
// pictures and used again here to build the expected images.
const QColor MaskColour(192, 192, 192);

// A drawing as the program shows it: the toolbar's pictures lose their mask colour.
QImage drawing(const QString &path, int zoom, bool masked)
{
    QPixmap pixmap(Artwork::pathAt(path, zoom));
    // Pixels of exactly MaskColour become transparent. The later conversion to premultiplied
    // ARGB32 keeps that transparency in the compared pixels.
    if (masked)
        pixmap.setMask(pixmap.createMaskFromColor(MaskColour, Qt::MaskInColor));
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The reader takes "@2x" in a name for the ratio; here only the pixels count.
    image.setDevicePixelRatio(1);
    return image;
}

QImage plain(const QPixmap &pixmap)
{
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    return image;
}

// Summed difference of two images of one size, in 0-255 steps per channel.
qint64 difference(const QImage &a, const QImage &b)
{
    // Images of different sizes count as the largest possible difference rather than being
    // compared.
    if (a.size() != b.size())
        return std::numeric_limits<qint64>::max();
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // Adds the absolute differences of all four channels. For example, (10,20,30,255)
            // against (12,20,25,255) adds 2+0+5+0 = 7.
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q))
                   + qAbs(qAlpha(p) - qAlpha(q));
        }
    }
    return sum;
}

void addPictures()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("masked");
    QTest::newRow("splash") << ":/splash.gif" << false;
    QTest::newRow("about banner") << ":/banner.gif" << false;
    QTest::newRow("hand pointer") << ":/hand.ico" << false;
    // Toolbar pictures 1 to 9 are masked, and the three others are shown whole.
    for (int i = 1; i <= 9; ++i)
        QTest::addRow("toolbar picture %d", i) << QStringLiteral(":/toolbar/picture%1.ico").arg(i) << true;
}

} // namespace

class tst_Artwork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPictureIsDrawnAtTwiceAndThreeTimesItsSize_data();
    void everyPictureIsDrawnAtTwiceAndThreeTimesItsSize();
    void atRatioOneThePictureIsTheNaturalDrawing_data();
    void atRatioOneThePictureIsTheNaturalDrawing();
    void ratioChoosesTheDrawing_data();
    void ratioChoosesTheDrawing();
    void iconPaintsTheDrawingOfTheDevice_data();
    void iconPaintsTheDrawingOfTheDevice();
    void smallerShownSizeIsScaledDown();
    void pointerKeepsItsHotSpotOnTheFingertip_data();
    void pointerKeepsItsHotSpotOnTheFingertip();
    void drawingsAreLookedUpBesideThePicture_data();
    void drawingsAreLookedUpBesideThePicture();
};

void tst_Artwork::everyPictureIsDrawnAtTwiceAndThreeTimesItsSize_data()
{
    addPictures();
}

void tst_Artwork::everyPictureIsDrawnAtTwiceAndThreeTimesItsSize()
{
    QFETCH(QString, path);
    // The natural size is read from the unzoomed path. Every drawing from zoom 2 up to
    // Artwork::largestZoom must be exactly zoom times that size: for example, 32 by 32 becomes 64
    // by 64 at zoom 2.
    const QSize natural = QImage(path).size();
    QVERIFY(!natural.isEmpty());
    for (int zoom = 2; zoom <= Artwork::largestZoom; ++zoom)
        QCOMPARE(QImage(Artwork::pathAt(path, zoom)).size(), natural * zoom);
}

void tst_Artwork::atRatioOneThePictureIsTheNaturalDrawing_data()
{
    addPictures();
}

void tst_Artwork::atRatioOneThePictureIsTheNaturalDrawing()
{
    QFETCH(QString, path);
    QFETCH(bool, masked);
    // Only masked pictures get MaskColour; the rest get nullopt and keep all their pixels.
    const Artwork art(path, masked ? std::optional<QColor>(MaskColour) : std::nullopt);
    const QPixmap pixmap = art.pixmap(1.0);
    QCOMPARE(pixmap.devicePixelRatio(), 1.0);
    QCOMPARE(plain(pixmap), drawing(path, 1, masked));
    QCOMPARE(art.size(), QImage(path).size());
}

void tst_Artwork::ratioChoosesTheDrawing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("zoom");

    const struct
    {
        const char *name;
        const char *path;
    } pictures[] = {{"splash", ":/splash.gif"}, {"banner", ":/banner.gif"},
                    {"toolbar picture", ":/toolbar/picture5.ico"}, {"hand", ":/hand.ico"}};
    const struct
    {
        const char *name;
        qreal ratio;
        int zoom;
    } ratios[] = {{"at 1.25, the double drawing scaled down", 1.25, 2},
                  {"at 1.5, the double drawing scaled down", 1.5, 2},
                  {"at 2, the double drawing", 2.0, 2},
                  {"at 2.5, the triple drawing scaled down", 2.5, 3},
                  {"at 3, the triple drawing", 3.0, 3}};
    for (const auto &picture : pictures) {
        for (const auto &ratio : ratios)
            QTest::addRow("%s %s", picture.name, ratio.name) << picture.path << ratio.ratio << ratio.zoom;
    }
}

// Sharp, not blurred up: the pixels come from the drawing made for the ratio or for the next
// larger one, never from a smaller one scaled up.
void tst_Artwork::ratioChoosesTheDrawing()
{
    QFETCH(QString, path);
    QFETCH(qreal, ratio);
    QFETCH(int, zoom);

    // Among these pictures only the toolbar one is masked, and it is told apart by its path.
    const bool masked = path.contains(u"toolbar");
    const Artwork art(path, masked ? std::optional<QColor>(MaskColour) : std::nullopt);
    const QPixmap pixmap = art.pixmap(ratio);
    const QSize natural = QImage(path).size();
    // For example, a 32 by 32 picture at ratio 1.25 gives 40 by 40 device pixels.
    const QSize devicePixels = (QSizeF(natural) * ratio).toSize();
    QCOMPARE(pixmap.size(), devicePixels);
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    // Laid out at the picture's natural size.
    QVERIFY2(qAbs(pixmap.deviceIndependentSize().width() - natural.width()) < 1.0,
             qPrintable(QString::number(pixmap.deviceIndependentSize().width())));

    const QImage chosen = drawing(path, zoom, masked);
    // At whole ratios the chosen drawing already has the device size and is used as it is.
    // Otherwise it is smoothly scaled down, for example from 64 by 64 to 40 by 40 at 1.25.
    const QImage expected = chosen.size() == devicePixels
            ? chosen
            : chosen.scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QCOMPARE(plain(pixmap), expected);
    // The natural drawing blown up to the same size must give different pixels, which shows the
    // result was not scaled up.
    const QImage blownUp = drawing(path, 1, masked).scaled(devicePixels, Qt::IgnoreAspectRatio,
                                                           Qt::SmoothTransformation);
    QVERIFY(difference(plain(pixmap), blownUp) > 0);
}

void tst_Artwork::iconPaintsTheDrawingOfTheDevice_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("ratio 1") << 1.0;
    QTest::newRow("ratio 1.25") << 1.25;
    QTest::newRow("ratio 1.5") << 1.5;
    QTest::newRow("ratio 2") << 2.0;
    QTest::newRow("ratio 3") << 3.0;
}

// As the toolbar's buttons paint their pictures: on a device of some ratio, into a rectangle
// of the picture's natural size.
void tst_Artwork::iconPaintsTheDrawingOfTheDevice()
{
    QFETCH(qreal, ratio);
    const QString path = QStringLiteral(":/toolbar/picture2.ico");
    const Artwork art(path, MaskColour);
    const QIcon icon = art.icon();
    QCOMPARE(icon.actualSize(QSize(32, 32)), QSize(32, 32));

    // The canvas is sized in device pixels and given the ratio, so painting into a 32 by 32
    // logical rectangle fills it. For example, ratio 1.5 gives 48 by 48.
    const QSize devicePixels = (QSizeF(32, 32) * ratio).toSize();
    QImage canvas(devicePixels, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        icon.paint(&painter, QRect(0, 0, 32, 32), Qt::AlignCenter, QIcon::Normal);
    }
    // The ratio is reset before comparing so that only the pixels count.
    canvas.setDevicePixelRatio(1);
    QCOMPARE(canvas, plain(art.pixmap(ratio)));
    if (ratio == 1.0) {
        // exactly the picture the toolbar showed before it had larger drawings
        QPixmap before(path);
        before.setMask(before.createMaskFromColor(MaskColour, Qt::MaskInColor));
        QImage old(32, 32, QImage::Format_ARGB32_Premultiplied);
        old.fill(Qt::transparent);
        {
            QPainter painter(&old);
            // The masked pixmap is painted through a plain QIcon. At ratio 1, Artwork's icon must
            // match this pixel for pixel.
            QIcon(before).paint(&painter, QRect(0, 0, 32, 32), Qt::AlignCenter, QIcon::Normal);
        }
        QCOMPARE(canvas, old);
    }
    // and QIcon::pixmap with a ratio, as menus and styles ask for it
    const QPixmap asked = icon.pixmap(QSize(32, 32), ratio);
    QCOMPARE(asked.size(), devicePixels);
    QCOMPARE(plain(asked), plain(art.pixmap(ratio)));
}

void tst_Artwork::smallerShownSizeIsScaledDown()
{
    const Artwork art(QStringLiteral(":/toolbar/picture9.ico"), MaskColour);
    // A menu's 16 pixel icon on a screen of ratio 2: the 32 pixel drawing, not a larger one
    // scaled further down.
    const QPixmap small = art.pixmap(QSize(16, 16), 2.0);
    QCOMPARE(small.size(), QSize(32, 32));
    QCOMPARE(plain(small), drawing(QStringLiteral(":/toolbar/picture9.ico"), 1, true));
    // Never larger than the natural size.
    QCOMPARE(art.pixmap(QSize(64, 64), 1.0).size(), QSize(32, 32));
    QCOMPARE(art.icon().actualSize(QSize(64, 64)), QSize(32, 32));
}

void tst_Artwork::pointerKeepsItsHotSpotOnTheFingertip_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("ratio 1") << 1.0;
    QTest::newRow("ratio 1.5") << 1.5;
    QTest::newRow("ratio 2") << 2.0;
    QTest::newRow("ratio 3") << 3.0;
}

void tst_Artwork::pointerKeepsItsHotSpotOnTheFingertip()
{
    QFETCH(qreal, ratio);
    const Artwork art(QStringLiteral(":/hand.ico"));
    // The hot spot is given at (11, 0) in the natural picture's pixels.
    const QCursor pointer = art.cursor(QPoint(11, 0), ratio);
    QCOMPARE(pointer.shape(), Qt::BitmapCursor);
    QCOMPARE(pointer.pixmap().devicePixelRatio(), ratio);
    // In the drawing's own pixels, as the toolkit's X11 pointer takes it: on the fingertip,
    // its top row, whatever the ratio.
    const QImage hand = plain(pointer.pixmap());
    const QPoint spot = pointer.hotSpot();
    // The hot spot scales with the ratio. For example, 1.5 gives (16.5, 0), which toPoint rounds
    // to (17, 0).
    QCOMPARE(spot, (QPointF(11, 0) * ratio).toPoint());
    QVERIFY(hand.rect().contains(spot));
    // The hand must be opaque at the spot, so the spot lands on the drawn fingertip at every
    // ratio.
    QCOMPARE(qAlpha(hand.pixel(spot)), 255);
    for (int y = 0; y < spot.y(); ++y)
        QCOMPARE(qAlpha(hand.pixel(spot.x(), y)), 0);
}

void tst_Artwork::drawingsAreLookedUpBesideThePicture_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("expected");
    QTest::newRow("natural size") << ":/splash.gif" << 1 << ":/splash.gif";
    QTest::newRow("twice") << ":/splash.gif" << 2 << ":/splash@2x.gif";
    QTest::newRow("three times, in a folder") << ":/toolbar/picture1.ico" << 3 << ":/toolbar/picture1@3x.ico";
    // A dot in a folder's name is not taken for an extension. When the name has none, the suffix
    // goes at the end.
    QTest::newRow("no extension") << ":/a.b/picture" << 2 << ":/a.b/picture@2x";
}

void tst_Artwork::drawingsAreLookedUpBesideThePicture()
{
    QFETCH(QString, path);
    QFETCH(int, zoom);
    QFETCH(QString, expected);
    QCOMPARE(Artwork::pathAt(path, zoom), expected);
}

AMBERVALE_TEST_MAIN(tst_Artwork)
#include "tst_artwork.moc"
