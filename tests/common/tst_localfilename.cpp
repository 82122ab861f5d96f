/*
 * Checks that LocalFileName::decode turns a byte path into a QString and that encode turns that
 * string back into the same bytes. Well-formed UTF-8 decodes to its letters. In the rows, each
 * byte that is not part of a well-formed sequence comes out as one UTF-16 unit, 0xDC00 plus the
 * byte, so it survives the round trip. The rows cover an empty path, ASCII, two- and four-byte
 * letters, a lone Latin-1 byte, a cut-short sequence, an overlong form, an encoded surrogate and a
 * code point past U+10FFFF.
 */
#include "testmain.h"

#include "common/localfilename.h"

class tst_LocalFileName : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodeAndEncodeAgain_data();
    void decodeAndEncodeAgain();
};

void tst_LocalFileName::decodeAndEncodeAgain_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    const auto escaped = [](unsigned char byte) { return QString(QChar(char16_t(0xDC00 + byte))); };

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("plain ASCII path") << QByteArray("/opt/books/ambervale") << QStringLiteral("/opt/books/ambervale");
    QTest::newRow("UTF-8 letters") << QByteArray("/home/lat\xc3\xa9in") << QStringLiteral("/home/lat\u00e9in");
    QTest::newRow("four-byte UTF-8")
            << QByteArray("a\xf0\x9f\x93\x96z") << (QStringLiteral("a") + QString::fromUcs4(U"\U0001F4D6", 1) + u'z');
    QTest::newRow("Latin-1 byte, not UTF-8")
            << QByteArray("/home/lat\xe9in") << QStringLiteral("/home/lat") + escaped(0xE9) + QStringLiteral("in");
    QTest::newRow("byte at the end") << QByteArray("book\xff") << QStringLiteral("book") + escaped(0xFF);
    // E2 82 lacks its third byte, so neither byte forms a letter and each is escaped on its own.
    QTest::newRow("sequence cut short")
            << QByteArray("x\xe2\x82") << QStringLiteral("x") + escaped(0xE2) + escaped(0x82);
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << escaped(0xC0) + escaped(0xAF);
    QTest::newRow("encoded surrogate")
            << QByteArray("\xed\xb2\x80") << escaped(0xED) + escaped(0xB2) + escaped(0x80);
    QTest::newRow("past Unicode")
            << QByteArray("\xf4\x90\x80\x80") << escaped(0xF4) + escaped(0x90) + escaped(0x80) + escaped(0x80);
    // F0 90 82 80 is a whole four-byte letter, U+10080; only the trailing 0x80 is left over and
    // escaped.
    QTest::newRow("stray byte after a four-byte letter")
            << QByteArray("\xf0\x90\x82\x80\x80") << QString::fromUcs4(U"\U00010080", 1) + escaped(0x80);
}

void tst_LocalFileName::decodeAndEncodeAgain()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    const QString decoded = LocalFileName::decode(bytes);
    QCOMPARE(decoded, name);
    // Encoding the decoded string must map each 0xDC00+byte unit back to its byte, or the rows
    // with escapes would not compare equal.
    QCOMPARE(LocalFileName::encode(decoded), bytes);
}

AMBERVALE_TEST_MAIN(tst_LocalFileName)
#include "tst_localfilename.moc"
