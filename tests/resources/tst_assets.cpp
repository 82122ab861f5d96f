/*
 * Checks the picture resources the program embeds. Each picture must load through Qt at its
 * expected size and must not be blank, and each GIF must carry a full 256-entry global palette.
 * The ICO files must hold the images, depths and transparency the tests expect. iconEntries walks
 * an ICO file's directory by hand and cross-checks every entry against its bitmap header, which
 * exposes bit depths that Qt's decoded images hide. Qt's own reading of the same files then
 * confirms that they decode as well.
 */
#include "testmain.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <set>

namespace {

// Only the RGB bits of this light grey are compared; an opaque toolbar pixel of this colour fails
// toolbarPicturesMaskTheirBackground.
const QRgb MaskColour = qRgb(192, 192, 192);

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ordering compares width, then height, then depth, so entries can be put in a std::set;
// equality is needed to compare two such sets.
struct IconEntry
{
    int width = 0;
    int height = 0;
    int bitCount = 0;
    bool operator==(const IconEntry &) const = default;
    bool operator<(const IconEntry &other) const
    {
        return std::tie(width, height, bitCount) < std::tie(other.width, other.height, other.bitCount);
    }
};

// The images an ICO file declares, with the depth of their bitmap headers; empty if the
// file is not a well-formed icon (directory and bitmap headers must agree).
QList<IconEntry> iconEntries(const QByteArray &ico)
{
    // These readers do no bounds checks of their own. Every read below comes after a size check
    // that keeps it inside `ico`.
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(ico.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(ico.constData() + at); };
    // Six-byte header: a reserved zero, then type 1 for an icon (a cursor file has 2), then the
    // image count.
    if (ico.size() < 6 || u16(0) != 0 || u16(2) != 1)
        return {};
    QList<IconEntry> entries;
    const int count = u16(4);
    for (int i = 0; i < count; ++i) {
        // Directory entries are 16 bytes each and follow the header, so entry 2 starts at byte 38.
        const qsizetype entry = 6 + 16 * i;
        if (entry + 16 > ico.size())
            return {};
        // In a directory entry, a width or height byte of 0 stands for 256.
        const int width = quint8(ico.at(entry)) ? quint8(ico.at(entry)) : 256;
        const int height = quint8(ico.at(entry + 1)) ? quint8(ico.at(entry + 1)) : 256;
        const quint32 length = u32(entry + 8);
        const quint32 offset = u32(entry + 12);
        // Widening to qint64 keeps offset + length from wrapping in 32 bits. The header at
        // `offset` must be the 40-byte BITMAPINFOHEADER.
        if (offset + qint64(length) > ico.size() || length < 40 || u32(offset) != 40)
            return {};
        const int dibWidth = qint32(u32(offset + 4));
        const int dibHeight = qint32(u32(offset + 8));
        const int bitCount = u16(offset + 14);
        // The bitmap height counts the colour rows and the mask rows, so a 32x32 entry declares a
        // height of 64. The depth in the directory must match the one in the header.
        if (dibWidth != width || dibHeight != 2 * height || u16(entry + 6) != bitCount)
            return {};
        // palette, colour bits and the AND mask must all lie inside the entry
        const qsizetype palette = bitCount <= 8 ? (qsizetype(4) << bitCount) : 0;
        // Rows are padded to 32 bits. For a 32x32 image at 4 bits this gives 16 bytes x 32 rows =
        // 512 bytes of colour and 4 x 32 = 128 bytes of mask, so 40 + 64 + 512 + 128 = 744 bytes.
        const qsizetype colourBits = qsizetype((width * bitCount + 31) / 32) * 4 * height;
        const qsizetype maskBits = qsizetype((width + 31) / 32) * 4 * height;
        if (40 + palette + colourBits + maskBits > length)
            return {};
        entries.append({ width, height, bitCount });
    }
    return entries;
}

} // namespace

class tst_Assets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pictures_data();
    void pictures();
    void gifsHaveFullPalettes_data();
    void gifsHaveFullPalettes();
    void programIconHoldsSixImages();
    void toolbarPicturesMaskTheirBackground_data();
    void toolbarPicturesMaskTheirBackground();
    void handIsSixteenColours();
};

void tst_Assets::pictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    // Each row pairs a resource with the size of the first image the reader returns; for the
    // multi-image program icon that image is 16x16.
    QTest::newRow("splash") << ":/splash.gif" << QSize(413, 168);
    QTest::newRow("program icon") << ":/ambervale.ico" << QSize(16, 16);
    QTest::newRow("about banner") << ":/banner.gif" << QSize(300, 31);
    QTest::newRow("hand pointer") << ":/hand.ico" << QSize(32, 32);
    for (int i = 1; i <= 9; ++i)
        QTest::addRow("toolbar picture %d", i) << QStringLiteral(":/toolbar/picture%1.ico").arg(i) << QSize(32, 32);
}

void tst_Assets::pictures()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QImageReader reader(path);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
    // not blank: a picture has more than one colour
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    // More than three distinct colours: a picture that is only a background plus a mask colour or
    // two fails here.
    QVERIFY2(colours.size() > 3, qPrintable(QString::number(colours.size())));
}

void tst_Assets::gifsHaveFullPalettes_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("splash") << ":/splash.gif";
    QTest::newRow("splash at twice the size") << ":/splash@2x.gif";
    QTest::newRow("splash at three times the size") << ":/splash@3x.gif";
    QTest::newRow("about banner") << ":/banner.gif";
    QTest::newRow("about banner at twice the size") << ":/banner@2x.gif";
    QTest::newRow("about banner at three times the size") << ":/banner@3x.gif";
}

void tst_Assets::gifsHaveFullPalettes()
{
    QFETCH(QString, path);
    const QByteArray gif = readAll(path);
    QVERIFY(gif.startsWith("GIF87a") || gif.startsWith("GIF89a"));
    // logical screen descriptor: a global colour table of 2^(n+1) entries, here 256
    QCOMPARE(quint8(gif.at(10)) & 0x87, 0x87);

    // Qt decodes to true colour; what it shows comes from that one palette
    const QImage image(path);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    // More than 16 colours shows that the palette is used beyond what a 16-colour image holds; at
    // most 256, because every pixel comes from that one table.
    QVERIFY2(colours.size() > 16 && colours.size() <= 256, qPrintable(QString::number(colours.size())));
}

void tst_Assets::programIconHoldsSixImages()
{
    const QList<IconEntry> entries = iconEntries(readAll(QStringLiteral(":/ambervale.ico")));
    // These are the six combinations of three sizes and two depths.
    const std::set<IconEntry> expected = { { 16, 16, 4 }, { 16, 16, 8 }, { 32, 32, 4 },
                                           { 32, 32, 8 }, { 48, 48, 4 }, { 48, 48, 8 } };
    // The count is checked apart from the set comparison, because a set would fold a duplicated
    // entry into one.
    QCOMPARE(entries.size(), 6);
    QVERIFY(std::set<IconEntry>(entries.cbegin(), entries.cend()) == expected);

    // and Qt reads every one of them
    QImageReader reader(QStringLiteral(":/ambervale.ico"));
    QCOMPARE(reader.imageCount(), 6);
    QList<QSize> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        // This assumes the reader returns images in directory order, so image i has the size of
        // directory entry i.
        QCOMPARE(image.size(), QSize(entries.at(i).width, entries.at(i).height));
        // A transparent bottom-left pixel shows that the AND mask was applied to this image.
        QCOMPARE(qAlpha(image.pixel(0, image.height() - 1)), 0); // a masked corner
        sizes << image.size();
    }
    // Each size appears exactly twice, once at each depth.
    QCOMPARE(sizes.count(QSize(16, 16)), 2);
    QCOMPARE(sizes.count(QSize(32, 32)), 2);
    QCOMPARE(sizes.count(QSize(48, 48)), 2);
}

void tst_Assets::toolbarPicturesMaskTheirBackground_data()
{
    QTest::addColumn<QString>("path");
    for (int i = 1; i <= 9; ++i)
        QTest::addRow("picture %d", i) << QStringLiteral(":/toolbar/picture%1.ico").arg(i);
}

void tst_Assets::toolbarPicturesMaskTheirBackground()
{
    QFETCH(QString, path);
    const QList<IconEntry> entries = iconEntries(readAll(path));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().width, 32);
    QCOMPARE(entries.first().height, 32);

    // The image list's mask colour is transparent: no visible pixel may carry it, or it
    // would vanish from the button.
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(32, 32));
    int opaque = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255) {
                ++opaque;
                QVERIFY2((pixel & RGB_MASK) != (MaskColour & RGB_MASK),
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            } else {
                // Any pixel that is not fully opaque must be fully clear; partly transparent
                // pixels fail.
                QCOMPARE(qAlpha(pixel), 0);
            }
        }
    }
    // At least 300 of the 1024 pixels are drawn, and at least one pixel is masked.
    QVERIFY2(opaque >= 300 && opaque < 32 * 32, qPrintable(QString::number(opaque)));
}

void tst_Assets::handIsSixteenColours()
{
    const QList<IconEntry> entries = iconEntries(readAll(QStringLiteral(":/hand.ico")));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().width, 32);
    // A bit depth of 4 gives the 16 colours named in the test.
    QCOMPARE(entries.first().bitCount, 4);

    // a yellow hand on a transparent ground
    const QImage image = QImage(QStringLiteral(":/hand.ico")).convertToFormat(QImage::Format_ARGB32);
    int yellow = 0;
    int transparent = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            transparent += c.alpha() == 0;
            // Yellow is judged loosely: opaque, with red above 200, green above 150 and blue below
            // 100.
            yellow += c.alpha() == 255 && c.red() > 200 && c.green() > 150 && c.blue() < 100;
        }
    }
    QVERIFY2(yellow >= 150, qPrintable(QString::number(yellow)));
    // At least half the sheet, 512 of the 1024 pixels, must be transparent.
    QVERIFY2(transparent >= 32 * 32 / 2, qPrintable(QString::number(transparent)));
}

AMBERVALE_TEST_MAIN(tst_Assets)
#include "tst_assets.moc"
