/*
 * Reads the book's HTML file from the source tree once and checks its bytes as stored. The file
 * must have an exact size with one trailing NUL, use ASCII with CRLF line ends, and declare one
 * document type and charset. Before the text comes a fixed sequence of title, author, notice and
 * link. Colours are given only as styles, and there are no images, scripts, style sheets,
 * headings, frames, objects or event handlers. The text is short lines split into paragraphs by
 * pairs of <br>. initTestCase must run first, because every test reads m_book, and
 * textIsPlainParagraphs also reads m_text.
 */
#include "testmain.h"

#include "common/makeraddress.h"

#include <QFile>
#include <QRegularExpression>

namespace {
// Compared byte for byte at the start of the file, and escaped into the first pattern of
// partsInOrder.
const char DocumentType[] = R"(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">)";
}

// The book as stored in the tree, the bytes the program embeds as its HTML resource.
class tst_Book : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sizeAndEnding();
    void lineEndsAndCharacters();
    void declaredDocumentTypeAndCharset();
    void partsInOrder();
    void oneLinkToTheMaker();
    void coloursAsStyles();
    void noForbiddenMarkup_data();
    void noForbiddenMarkup();
    void textIsPlainParagraphs();

private:
    QByteArray m_book;
    QByteArray m_text; // everything after the centred title block
};

void tst_Book::initTestCase()
{
    QFile file(QStringLiteral(AMBERVALE_SOURCE_DIR "/resources/d.htm"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    m_book = file.readAll();
    // The first </div> closes the title block; adding 6 skips the tag itself, so m_text begins
    // with the rest of that line, its CR LF.
    const qsizetype blockEnd = m_book.indexOf("</div>");
    QVERIFY(blockEnd > 0);
    m_text = m_book.mid(blockEnd + 6);
}

void tst_Book::sizeAndEnding()
{
    // This is the size tst_ResourceReader::builtBinary expects of the book inside the built
    // program, NUL included.
    QCOMPARE(m_book.size(), 17760);
    QVERIFY(m_book.endsWith(QByteArray("</html>\r\n", 9) + '\0'));
    QCOMPARE(m_book.count('\0'), 1);
}

void tst_Book::lineEndsAndCharacters()
{
    // The single NUL is dropped first, so any other NUL counts as an error.
    const QByteArray text = m_book.chopped(1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        QVERIFY2(c != '\0' && static_cast<unsigned char>(c) < 0x80,
                 qPrintable(QStringLiteral("byte %1 at %2").arg(static_cast<unsigned char>(c)).arg(i)));
        // A CR must be followed by an LF, and an LF must be preceded by a CR: text "a\nb" fails at
        // the LF, and "a\rb" fails at the CR.
        if (c == '\r')
            QVERIFY2(i + 1 < text.size() && text.at(i + 1) == '\n', qPrintable(QString::number(i)));
        if (c == '\n')
            QVERIFY2(i > 0 && text.at(i - 1) == '\r', qPrintable(QString::number(i)));
    }
}

void tst_Book::declaredDocumentTypeAndCharset()
{
    QVERIFY(m_book.startsWith(DocumentType));
    const QRegularExpression meta(R"(<meta\s[^>]*>)", QRegularExpression::CaseInsensitiveOption);
    const auto tags = meta.globalMatch(QString::fromLatin1(m_book));
    QStringList found;
    for (const auto &match : tags)
        found << match.captured();
    QCOMPARE(found.size(), 1);
    const QString httpEquiv = R"(http-equiv="content-type")";
    const QString content = R"(content="text/html; charset=ISO-8859-1")";
    QVERIFY2(found.first().contains(httpEquiv), qPrintable(found.first()));
    QVERIFY2(found.first().contains(content), qPrintable(found.first()));
}

void tst_Book::partsInOrder()
{
    // Each part is looked for after the one before it; most must follow it directly.
    enum Place { Later, Next };
    struct Part
    {
        const char *name;
        Place place;
        QString pattern;
    };
    // A Later part may have anything before it, while a Next part must start exactly where the
    // previous match ended.
    const QList<Part> parts = {
        { "document type", Next, QRegularExpression::escape(QString::fromLatin1(DocumentType)) },
        { "meta", Later, R"(<meta\s[^>]*>)" },
        { "head title", Later, R"(<title>untitled</title>\s*</head>\s*<body>\s*)" },
        { "centred block", Next, R"(<div style="text-align: center;">)" },
        { "book title, bold, +3, dark blue", Next,
          R"(<b><font style="color: rgb\(0, 0, 153\);" size="\+3">[A-Za-z][^<]+</font></b>)" },
        { "two empty bold elements", Next, R"((<b style="color: rgb\(0, 0, 153\);"></b>){2}\s*)" },
        { "by and the author, bold, +2", Next,
          R"(<b><font style="color: rgb\(51, 51, 153\);" size="\+2"><br>\s*by<br>\s*Palendor<br>\s*<br>\s*</font></b>)" },
        { "notice, helvetica, -1, normal weight", Next,
          R"(<font face="helvetica,arial,sans-serif" size="-1"><span style="font-weight: normal;">[^<]*free[^<]*<br>\s*)" },
        { "link", Next, R"(<a href="[^"]+">[^<]*[A-Za-z][^<]*</a>)" },
        { "five line breaks", Next, R"((<br>\s*){5}</span></font></div>)" },
        { "one line break", Next, R"(\r\n<br>\r\n)" },
        { "text", Next, R"([A-Za-z])" },
        { "closing tags", Later, R"(\r\n</body>\r\n</html>\r\n$)" },
    };
    // Without the NUL, the `$` in the closing-tags pattern falls on the file's real end.
    const QString book = QString::fromLatin1(m_book.chopped(1));
    qsizetype from = 0;
    for (const Part &part : parts) {
        // AnchorAtOffsetMatchOption makes a Next part match only at `from`. "text" therefore needs
        // a letter directly after the lone line break, not anywhere later.
        const auto match = QRegularExpression(part.pattern)
                               .match(book, from, QRegularExpression::NormalMatch,
                                      part.place == Next ? QRegularExpression::AnchorAtOffsetMatchOption
                                                         : QRegularExpression::NoMatchOption);
        QVERIFY2(match.hasMatch(), part.name);
        // Each search starts where the last match ended, so the parts cannot overlap and must
        // appear in the listed order.
        from = match.capturedEnd();
    }
}

void tst_Book::oneLinkToTheMaker()
{
    // There must be exactly one anchor and one href in any letter case, so no second link can hide
    // in another element.
    QCOMPARE(m_book.count("<a "), 1);
    QCOMPARE(m_book.toLower().count("href"), 1);
    const auto match = QRegularExpression(R"re(<a href="([^"]*)">)re").match(QString::fromLatin1(m_book));
    QVERIFY(match.hasMatch());
    QCOMPARE(match.captured(1), QString::fromLatin1(MakerAddress));
    QVERIFY(match.captured(1).startsWith(u"http://") && match.captured(1).endsWith(u'/'));
}

void tst_Book::coloursAsStyles()
{
    // The view ignores colours given as color="..." attributes.
    const QRegularExpression attribute(R"(\scolor\s*=)", QRegularExpression::CaseInsensitiveOption);
    const auto match = attribute.match(QString::fromLatin1(m_book));
    QVERIFY2(!match.hasMatch(), qPrintable(match.captured()));
    const QByteArray titleColour = R"(style="color: rgb(0, 0, 153);")";
    const QByteArray authorColour = R"(style="color: rgb(51, 51, 153);")";
    // The title colour appears three times: on the title font and on the two empty bold elements
    // that partsInOrder expects.
    QCOMPARE(m_book.count(titleColour), 3);
    QCOMPARE(m_book.count(authorColour), 1);
}

void tst_Book::noForbiddenMarkup_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::newRow("image") << R"(<img\b)";
    QTest::newRow("script") << R"(<script\b)";
    QTest::newRow("style sheet element") << R"(<style\b)";
    QTest::newRow("linked style sheet") << R"(<link\b)";
    QTest::newRow("heading") << R"(<h[1-6]\b)";
    // There is no word boundary here, so both frame and frameset match.
    QTest::newRow("frame or frameset") << R"(<frame)";
    QTest::newRow("iframe") << R"(<iframe\b)";
    QTest::newRow("object or embed") << R"(<(object|embed|applet)\b)";
    // Catches attributes such as onclick= or onload= that follow whitespace inside a tag.
    QTest::newRow("event handler") << R"(\son[a-z]+\s*=)";
}

void tst_Book::noForbiddenMarkup()
{
    QFETCH(QString, pattern);
    // Case-insensitive, so <IMG or <Script are caught as well.
    const QRegularExpression forbidden(pattern, QRegularExpression::CaseInsensitiveOption);
    const auto match = forbidden.match(QString::fromLatin1(m_book));
    QVERIFY2(!match.hasMatch(), qPrintable(match.captured()));
}

void tst_Book::textIsPlainParagraphs()
{
    const QRegularExpression tag(R"(<[^>]*>)");
    for (const auto &match : tag.globalMatch(QString::fromLatin1(m_text))) {
        const QString t = match.captured();
        QVERIFY2(t == u"<br>" || t == u"</body>" || t == u"</html>", qPrintable(t));
    }
    QVERIFY(!m_text.contains('&'));

    // The file ends in LF, so splitting leaves an empty last piece; each remaining line then loses
    // its CR.
    QList<QByteArray> lines = m_text.chopped(1).split('\n');
    QCOMPARE(lines.takeLast(), QByteArray());
    for (QByteArray &line : lines)
        line.chop(1); // the CR
    QCOMPARE(lines.takeFirst(), QByteArray()); // rest of the </div> line
    // The single <br> that partsInOrder expects as "one line break" directly after the block.
    QCOMPARE(lines.takeFirst(), QByteArray("<br>"));
    QCOMPARE(lines.takeLast(), QByteArray("</html>"));
    QCOMPARE(lines.takeLast(), QByteArray("</body>"));

    // Counting starts at 1 because the first paragraph has no break pair before it; each lone <br>
    // line starts another.
    int paragraphs = 1;
    qsizetype letters = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const QByteArray where = "line " + QByteArray::number(i) + ": " + line;
        // The 76-character limit is measured without the CR.
        QVERIFY2(line.size() <= 76, where.constData());
        // A <br> may appear only as the last four characters of a line.
        QVERIFY2(line.indexOf("<br>") < 0 || line.indexOf("<br>") == line.size() - 4, where.constData());
        if (line == "<br>") {
            // the second of the two breaks between paragraphs, between two lines of text
            QVERIFY2(i > 0 && lines.at(i - 1).endsWith("<br>") && lines.at(i - 1) != "<br>", where.constData());
            QVERIFY2(i + 1 < lines.size() && !lines.at(i + 1).isEmpty() && !lines.at(i + 1).startsWith('<'),
                     where.constData());
            ++paragraphs;
        } else {
            QVERIFY2(!line.trimmed().isEmpty(), where.constData());
            // A text line ending in <br> must be followed by a lone <br> line, so breaks always
            // come in pairs.
            if (line.endsWith("<br>"))
                QVERIFY2(i + 1 < lines.size() && lines.at(i + 1) == "<br>", where.constData());
            for (char c : line)
                letters += std::isalpha(static_cast<unsigned char>(c)) ? 1 : 0;
        }
    }
    // The last text line must not end in <br>, which would leave a pair unfinished before </body>.
    QVERIFY2(!lines.constLast().endsWith("<br>"), lines.constLast().constData());
    QVERIFY2(paragraphs >= 20, qPrintable(QString::number(paragraphs)));
    QVERIFY2(letters >= 10000, qPrintable(QString::number(letters)));
}

AMBERVALE_TEST_MAIN(tst_Book)
#include "tst_book.moc"
