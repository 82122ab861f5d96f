#include "testmain.h"

#include "view/book/bookview.h"
#include "view/book/resscheme.h"
#include "view/book/startpage.h"

#include <QAccessible>
#include <QAccessibleTextInterface>

#include <memory>

// The book's text as a screen reader reads it through the view's accessible interface: a line
// at a time as the arrow keys move the caret, an empty line as blank, and the caret after the
// last character answered without the text being asked for a place beyond its end.
class tst_AccessibleBookView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void linesReadAsTheBookHasThem_data();
    void linesReadAsTheBookHasThem();
    void sentencesReadOnThroughTheBook();
    void caretAfterTheLastCharacter_data();
    void caretAfterTheLastCharacter();

private:
    QAccessibleTextInterface *text() const;
    // The caret's place on the screen.
    QRect caretBox() const;

    std::unique_ptr<BookView> m_view;
};

// What Orca says of the caret's line after Up or Down: the line, or "blank" for one with
// nothing to read; else the character at the caret, which it reads as the line's only content.
static QString spokenLine(QAccessibleTextInterface *text)
{
    const int caret = text->cursorPosition();
    const int count = text->characterCount();
    int start = 0;
    int end = 0;
    QString line;
    // At the very end it looks at the last character: a new line there ends the text.
    if (count > 0 && !(caret == count && text->text(caret - 1, caret) == u"\n"))
        line = text->textAtOffset(caret, QAccessible::LineBoundary, &start, &end);
    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
        line.chop(1);
    if (!line.isEmpty())
        return line;
    const QString character = text->textAtOffset(caret, QAccessible::CharBoundary, &start, &end);
    return character.isEmpty() || character == u"\n" || character == u"\r" ? QStringLiteral("blank") : character;
}

void tst_AccessibleBookView::init()
{
    // The text's cursor complains of a place outside the text that it was asked for.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("out of range")));
    m_view = std::make_unique<BookView>();
    m_view->setTextSize(16);
    m_view->resize(600, 400);
    m_view->showPage(ResScheme::toUrl(StartPage::address(QStringLiteral(AMBERVALE_BINARY))));
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QVERIFY(m_view->toPlainText().startsWith(QStringLiteral("The Lamp in the Window")));
}

void tst_AccessibleBookView::cleanup()
{
    m_view.reset();
}

QAccessibleTextInterface *tst_AccessibleBookView::text() const
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(m_view.get());
    return accessible ? accessible->textInterface() : nullptr;
}

QRect tst_AccessibleBookView::caretBox() const
{
    const QRect caret = m_view->cursorRect();
    return QRect(m_view->viewport()->mapToGlobal(caret.topLeft()), caret.size());
}

// The title page from Ctrl+Home, a Down at a time: the line breaks of the page make its lines,
// and those with nothing between two breaks are blank.
void tst_AccessibleBookView::linesReadAsTheBookHasThem_data()
{
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("said");

    const QString blank = QStringLiteral("blank");
    QTest::newRow("title") << 0 << QStringLiteral("The Lamp in the Window");
    QTest::newRow("line after a break") << 1 << QStringLiteral("by");
    QTest::newRow("author") << 2 << QStringLiteral("Palendor");
    QTest::newRow("empty line between two breaks") << 3 << blank;
    QTest::newRow("line before a link") << 4
                                        << QStringLiteral("This book may be copied and given away freely, in whole or in part.");
    QTest::newRow("line of a link") << 5 << QStringLiteral("More free e-books from Palendor");
    QTest::newRow("first empty line after the link") << 6 << blank;
    QTest::newRow("second empty line after the link") << 7 << blank;
    QTest::newRow("third empty line after the link") << 8 << blank;
    QTest::newRow("empty line ending the title block") << 9 << blank;
    QTest::newRow("empty line opening the text") << 10 << blank;
    QTest::newRow("heading") << 11 << QStringLiteral("A Word Before You Begin");
    QTest::newRow("empty line after the heading") << 12 << blank;
}

void tst_AccessibleBookView::linesReadAsTheBookHasThem()
{
    QFETCH(int, downs);
    QFETCH(QString, said);

    QTest::keyClick(m_view.get(), Qt::Key_Home, Qt::ControlModifier);
    for (int down = 0; down < downs; ++down)
        QTest::keyClick(m_view.get(), Qt::Key_Down);
    QAccessibleTextInterface *accessible = text();
    QVERIFY(accessible);
    // Spaces at either end, which the page's markup leaves there, are not heard.
    QCOMPARE(spokenLine(accessible).trimmed(), said);
    // Where it reads is where the caret is.
    QVERIFY(accessible->characterRect(accessible->cursorPosition()).intersects(caretBox()));
}

// A screen reader's Say All asks for the sentence at its place and goes on from the sentence's
// end: from the link over the empty lines, the heading and into the book's first paragraph.
void tst_AccessibleBookView::sentencesReadOnThroughTheBook()
{
    QAccessibleTextInterface *accessible = text();
    QVERIFY(accessible);
    int offset = m_view->toPlainText().indexOf(QStringLiteral("More free e-books"));
    QVERIFY(offset > 0);
    QStringList read;
    while (read.size() < 10 && !read.join(u' ').contains(QStringLiteral("This is a small book"))) {
        int start = -1;
        int end = -1;
        const QString sentence = accessible->textAtOffset(offset, QAccessible::SentenceBoundary, &start, &end);
        QVERIFY2(end > offset, qPrintable(QStringLiteral("stuck at %1 after %2").arg(offset).arg(read.join(u'|'))));
        QVERIFY(start <= offset);
        read.append(sentence.simplified());
        offset = end;
    }
    read.removeAll(QString());
    QVERIFY2(read.size() >= 3, qPrintable(read.join(u'|')));
    QCOMPARE(read.at(0), QStringLiteral("More free e-books from Palendor"));
    QCOMPARE(read.at(1), QStringLiteral("A Word Before You Begin"));
    QVERIFY2(read.at(2).startsWith(QStringLiteral("This is a small book")), qPrintable(read.join(u'|')));
}

// What a screen reader asks of the caret at the end: its line, its character's place on the
// screen, the word, sentence, line and paragraph around it and before and after it, and its
// character's format.
void tst_AccessibleBookView::caretAfterTheLastCharacter_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("said");

    QTest::newRow("the book") << QString() << QStringLiteral("blessed.");
    QTest::newRow("text ending in a line break") << QStringLiteral("<p>The last line<br></p>") << QStringLiteral("blank");
    QTest::newRow("no text") << QStringLiteral("") << QStringLiteral("blank");
}

void tst_AccessibleBookView::caretAfterTheLastCharacter()
{
    QFETCH(QString, html);
    QFETCH(QString, said);

    if (!html.isNull())
        m_view->setHtml(html);
    QTest::keyClick(m_view.get(), Qt::Key_End, Qt::ControlModifier);
    QAccessibleTextInterface *accessible = text();
    QVERIFY(accessible);
    const int end = accessible->characterCount();
    QCOMPARE(accessible->cursorPosition(), end);
    const QString spoken = spokenLine(accessible).trimmed();
    QVERIFY2(spoken == said || spoken.endsWith(u' ' + said), qPrintable(spoken));

    QVERIFY(accessible->characterRect(end).intersects(caretBox()));
    const QAccessible::TextBoundaryType boundaries[] = {QAccessible::CharBoundary, QAccessible::WordBoundary,
                                                        QAccessible::SentenceBoundary, QAccessible::LineBoundary,
                                                        QAccessible::ParagraphBoundary};
    for (QAccessible::TextBoundaryType boundary : boundaries) {
        int start = -1;
        int stop = -1;
        accessible->textAtOffset(end, boundary, &start, &stop);
        QVERIFY2(start >= 0 && start <= stop && stop <= end, qPrintable(QStringLiteral("%1 %2").arg(start).arg(stop)));
        accessible->textBeforeOffset(end, boundary, &start, &stop);
        QVERIFY2(start >= 0 && start <= stop && stop <= end, qPrintable(QStringLiteral("%1 %2").arg(start).arg(stop)));
        const QString after = accessible->textAfterOffset(end, boundary, &start, &stop);
        QVERIFY2(after.isEmpty() && start == end && stop == end, qPrintable(QStringLiteral("%1 %2").arg(start).arg(stop)));
    }
    int start = -1;
    int stop = -1;
    accessible->attributes(end, &start, &stop);
    QVERIFY(end == 0 || (start >= 0 && start < stop && stop <= end));
}

AMBERVALE_TEST_MAIN(tst_AccessibleBookView)

#include "tst_accessiblebookview.moc"
