/*
 * Tests the find dialog on one three-paragraph page shown two ways: as a web page loaded into the
 * engine, and as a book page read from a small program file written into a temporary directory.
 * The global data runs every test twice, and browser() picks the browser for the current row. init
 * gives each test a fresh dialog on that browser, with the book view's cursor at the start, and
 * cleanup destroys it, so one test's search never carries into the next. Web page answers come
 * back later, so most checks go through the ENGINE_TRY_ macros or wait on a signal spy instead of
 * reading once.
 */
#include "testmain.h"
#include "contrast.h"
#include "enginewait.h"

#include "resources/elffixture.h"
#include "view/book/bookview.h"
#include "view/finddialog.h"
#include "view/book/startpage.h"
#include "view/webbrowser.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <memory>

// Sixty seconds: the limit for each page load and for each wait on matchShown.
static constexpr int engineTimeout = 60000;

// "apple" three times, once with a capital.
static const char page[] = "<p>An apple a day.</p><p>Apple pie.</p><p>One more apple.</p>";

// Each test runs against m_web or m_book. Both are built once in initTestCase and then kept, so
// only the dialog is new per test.
class tst_FindDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Global rows: every test function below runs once with "book" false (web page) and once with
    // it true (book page).
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void countsMatches_data();
    void countsMatches();
    void stepsForwardAndBack();
    void escapeClosesAndReopeningSearchesAgain();
    void staysClearOfTheMatch();
    void fieldTextStaysReadable_data();
    void fieldTextStaysReadable();
    void findsInTheBookWhereTheReaderIs();

private:
    WebBrowser *browser() const;
    void type(const QString &text);
    void click(const char *button);

    // Holds the program file that the book page is read from. It lasts as long as the test object.
    QTemporaryDir m_dir;
    // The same page as a web page, in the engine, and as a book page, as text.
    std::unique_ptr<WebBrowser> m_web;
    std::unique_ptr<WebBrowser> m_book;
    // Rebuilt by init and destroyed by cleanup for each test function and row.
    std::unique_ptr<FindDialog> m_dialog;
};

void tst_FindDialog::initTestCase_data()
{
    QTest::addColumn<bool>("book");
    QTest::newRow("web page") << false;
    QTest::newRow("book") << true;
}

// Builds both browsers in row order, index 0 the web page and index 1 the book, and checks each
// one loaded successfully and shows the kind it should.
void tst_FindDialog::initTestCase()
{
    const QString program = m_dir.filePath(QStringLiteral("book"));
    QFile file(program + QStringLiteral(".exe"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The fixture's one table entry holds the page, stored with a trailing NUL.
    file.write(ElfFixture::elf(ElfFixture::table({{23, 1033, "D.HTM", QByteArray(page) + '\0'}})).bytes);
    file.close();
    // The page is percent-encoded so its tags and spaces survive in a data: address.
    // StartPage::address gets the program's path without ".exe".
    const QString addresses[] = {QStringLiteral("data:text/html,") + QString::fromLatin1(QUrl::toPercentEncoding(page)),
                                 StartPage::address(program)};
    for (int book = 0; book < 2; ++book) {
        auto browser = std::make_unique<WebBrowser>();
        browser->resize(800, 600);
        browser->show();
        // The spy exists before Navigate, so a loadFinished emitted early is still caught.
        QSignalSpy loaded(browser.get(), &WebBrowser::loadFinished);
        QString address = addresses[book];
        QVERIFY(browser->Navigate(address));
        QVERIFY(EngineWait::forSignals(loaded, 1, engineTimeout));
        // The signal's first argument is the load's success flag, and it must be true.
        QVERIFY(loaded.last().value(0).toBool());
        QCOMPARE(browser->showsBook(), bool(book));
        (book ? m_book : m_web) = std::move(browser);
    }
}

// QFETCH_GLOBAL reads the current global row, so this only works inside a test function, init or
// cleanup.
WebBrowser *tst_FindDialog::browser() const
{
    QFETCH_GLOBAL(bool, book);
    return book ? m_book.get() : m_web.get();
}

void tst_FindDialog::init()
{
    // Book searches go on from the reader's cursor (see findsInTheBookWhereTheReaderIs), so each
    // test starts from the top. Every match count then begins at "1 of".
    browser()->bookView()->moveCursor(QTextCursor::Start);
    m_dialog = std::make_unique<FindDialog>(browser());
    m_dialog->show();
    // Key clicks only reach the field once the dialog's window is active.
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
}

void tst_FindDialog::cleanup()
{
    m_dialog.reset();
}

void tst_FindDialog::cleanupTestCase()
{
    m_web.reset();
    m_book.reset();
}

// Clears the field first, so the text typed is the whole search and does not add to the last one.
void tst_FindDialog::type(const QString &text)
{
    auto *field = m_dialog->findChild<QLineEdit *>(QStringLiteral("findText"));
    QVERIFY(field);
    field->clear();
    // Key by key: each one starts a search, and only the last may report.
    QTest::keyClicks(field, text);
}

void tst_FindDialog::click(const char *button)
{
    auto *widget = m_dialog->findChild<QPushButton *>(QLatin1String(button));
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Expected status for the page. Ignoring case, "apple" hits all three paragraphs. Matching case,
// "Apple" hits only the second (1 of 1), and "APPLE" hits none.
void tst_FindDialog::countsMatches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("notFound");

    QTest::newRow("word three times") << "apple" << false << "1 of 3" << false;
    QTest::newRow("other case, case ignored") << "APPLE" << false << "1 of 3" << false;
    QTest::newRow("match case") << "Apple" << true << "1 of 1" << false;
    QTest::newRow("match case, no such case") << "APPLE" << true << "Not found" << true;
    QTest::newRow("absent word") << "pear" << false << "Not found" << true;
}

void tst_FindDialog::countsMatches()
{
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(QString, status);
    QFETCH(bool, notFound);

    // Set before typing, because every keystroke already searches with the current setting.
    m_dialog->findChild<QCheckBox *>(QStringLiteral("matchCase"))->setChecked(matchCase);
    type(text);
    // The status is waited for. The not-found flag and the visible label are then read once, and
    // both must agree with it.
    ENGINE_TRY_COMPARE(m_dialog->status(), status);
    QCOMPARE(m_dialog->isNotFound(), notFound);
    QCOMPARE(m_dialog->findChild<QLabel *>(QStringLiteral("findStatus"))->text(), status);
}

// Each of the two desktop palettes, once with a word that is found and once with one that is not.
void tst_FindDialog::fieldTextStaysReadable_data()
{
    QTest::addColumn<QPalette>("desktop");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("notFound");
    QTest::newRow("light desktop, found") << Contrast::lightDesktop() << "apple" << false;
    QTest::newRow("light desktop, not found") << Contrast::lightDesktop() << "pear" << true;
    QTest::newRow("dark desktop, found") << Contrast::darkDesktop() << "apple" << false;
    QTest::newRow("dark desktop, not found") << Contrast::darkDesktop() << "pear" << true;
}

// "Not found" turns the field pink; its text must keep standing out under any desktop theme.
void tst_FindDialog::fieldTextStaysReadable()
{
    QFETCH(QPalette, desktop);
    QFETCH(QString, text);
    QFETCH(bool, notFound);

    // Changes the application palette for the test. The scope guard restores it even when a failed
    // check returns early.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(desktop);
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    type(text);
    // Waits for the search's outcome, so the palette read next comes after the field has been
    // restyled.
    ENGINE_TRY_COMPARE(m_dialog->isNotFound(), notFound);
    ENGINE_TRY_VERIFY(!m_dialog->status().isEmpty());
    const QPalette field = m_dialog->findChild<QLineEdit *>(QStringLiteral("findText"))->palette();
    const QColor ink = field.color(QPalette::Text);
    const QColor ground = field.color(QPalette::Base);
    // The not-found background is this exact pink.
    if (notFound)
        QCOMPARE(ground, QColor(255, 204, 204));
    // The text colour against the field's background must reach Contrast::minimum. On failure the
    // message gives both colours and the ratio.
    QVERIFY2(Contrast::ratio(ink, ground) >= Contrast::minimum,
             qPrintable(QStringLiteral("%1 on %2: %3").arg(ink.name(), ground.name()).arg(Contrast::ratio(ink, ground))));
}

// Steps wrap at both ends. Next from 3 of 3 goes to 1 of 3, and Previous from 1 of 3 goes to 3 of
// 3.
void tst_FindDialog::stepsForwardAndBack()
{
    type(QStringLiteral("apple"));
    ENGINE_TRY_COMPARE(m_dialog->status(), QStringLiteral("1 of 3"));
    click("findNext");
    ENGINE_TRY_COMPARE(m_dialog->status(), QStringLiteral("2 of 3"));
    click("findNext");
    ENGINE_TRY_COMPARE(m_dialog->status(), QStringLiteral("3 of 3"));
    click("findNext");
    ENGINE_TRY_COMPARE(m_dialog->status(), QStringLiteral("1 of 3"));
    click("findPrevious");
    ENGINE_TRY_COMPARE(m_dialog->status(), QStringLiteral("3 of 3"));

    // From the keyboard, in the text field, which the buttons leave the focus in: Return for
    // the next match, Shift+Return back.
    auto *field = m_dialog->findChild<QLineEdit *>(QStringLiteral("findText"));
    // Return must reach the field, which is where the clicks left the focus.
    QVERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Return);
    ENGINE_TRY_COMPARE(m_dialog->status(), QStringLiteral("1 of 3"));
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    ENGINE_TRY_COMPARE(m_dialog->status(), QStringLiteral("3 of 3"));

    // Not found, then found again: the not-found state must not stick.
    type(QStringLiteral("applex"));
    // "applex" appears nowhere in the page.
    ENGINE_TRY_VERIFY(m_dialog->isNotFound());
    type(QStringLiteral("apple"));
    ENGINE_TRY_COMPARE(m_dialog->status(), QStringLiteral("1 of 3"));
    QVERIFY(!m_dialog->isNotFound());
}

void tst_FindDialog::escapeClosesAndReopeningSearchesAgain()
{
    type(QStringLiteral("apple"));
    ENGINE_TRY_COMPARE(m_dialog->status(), QStringLiteral("1 of 3"));

    QTest::keyClick(m_dialog->findChild<QLineEdit *>(QStringLiteral("findText")), Qt::Key_Escape);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->status(), QString());

    // The highlights went with the dialog; they come back with it, where the engine resumes.
    m_dialog->show();
    ENGINE_TRY_VERIFY(m_dialog->status().endsWith(QLatin1String(" of 3")));
}

// The dialog, wherever it is, must not cover the match it shows. The match rectangle is in screen
// coordinates, as the view's is made here.
void tst_FindDialog::staysClearOfTheMatch()
{
    QSignalSpy shown(m_dialog.get(), &FindDialog::matchShown);
    type(QStringLiteral("apple"));
    // The signal may already have fired during the key clicks, so the spy is checked before it
    // waits.
    QVERIFY(!shown.isEmpty() || shown.wait(engineTimeout));
    const QRect match = shown.last().value(0).toRect();
    const QRect view(browser()->findArea()->mapToGlobal(QPoint(0, 0)), browser()->findArea()->size());
    QVERIFY(!match.isEmpty());
    QVERIFY(view.contains(match));
    QVERIFY(!m_dialog->frameGeometry().intersects(match));

    // Put over the match, the dialog gets out of the way of the same match found again, and
    // stays on the screen.
    m_dialog->move(match.center() - QPoint(m_dialog->width() / 2, m_dialog->height() / 2));
    // Confirms the move really placed the dialog over the match before the search is repeated.
    QVERIFY(m_dialog->frameGeometry().intersects(match));
    shown.clear();
    type(QStringLiteral("apple"));
    QVERIFY(!shown.isEmpty() || shown.wait(engineTimeout));
    // Typing the same word again finds the same first match, at the same rectangle.
    QCOMPARE(shown.last().value(0).toRect(), match);
    QVERIFY(!m_dialog->frameGeometry().intersects(match));
    // The dialog moved away from the match but stayed inside the screen's usable area.
    QVERIFY(m_dialog->screen()->availableGeometry().contains(m_dialog->frameGeometry()));

    // The next match, further down, is found where it is, and is not covered either.
    shown.clear();
    click("findNext");
    QVERIFY(!shown.isEmpty() || shown.wait(engineTimeout));
    const QRect next = shown.last().value(0).toRect();
    // Find Next goes to the second paragraph, which lies below the first.
    QVERIFY(next.top() > match.top());
    QVERIFY(!m_dialog->frameGeometry().intersects(next));
}

// In the book the match is selected, in view, with the caret on it: a screen reader reads the
// line it lands on. Typing goes on from where the reader is, Find Next past it.
void tst_FindDialog::findsInTheBookWhereTheReaderIs()
{
    // Only the book row runs this test.
    QFETCH_GLOBAL(bool, book);
    if (!book)
        QSKIP("the engine marks a web page's matches itself");
    // A separate browser shows the start page of the test program's own binary, whose text has
    // "strangers" once and "faith" many times.
    WebBrowser reader;
    reader.resize(600, 400);
    reader.show();
    QString address = StartPage::address(QStringLiteral(AMBERVALE_BINARY));
    QVERIFY(reader.Navigate(address));
    FindDialog dialog(&reader);
    dialog.show();
    // Accessibility is switched on so the view has an accessible text interface. The guard
    // switches it off again on any exit.
    QAccessible::setActive(true);
    const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });

    BookView *text = reader.bookView();
    auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("findText"));
    QTest::keyClicks(field, QStringLiteral("strangers"));
    // Read right after typing, with no wait for the engine.
    QVERIFY2(dialog.status().endsWith(QLatin1String(" of 1")), qPrintable(dialog.status()));
    QCOMPARE(text->textCursor().selectedText(), QStringLiteral("strangers"));
    // The view scrolled down to the match, and the caret's rectangle lies inside the visible area.
    QVERIFY(text->verticalScrollBar()->value() > 0);
    QVERIFY(text->viewport()->rect().contains(text->cursorRect()));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(text);
    // The accessible caret is where the text cursor is, so a screen reader lands on the match.
    QCOMPARE(accessible->textInterface()->cursorPosition(), text->textCursor().position());

    // "faith" many times: typing starts from the top of the view, Find Next goes on from the match.
    text->moveCursor(QTextCursor::Start);
    field->clear();
    QTest::keyClicks(field, QStringLiteral("faith"));
    const int first = text->textCursor().selectionStart();
    // Takes the number before the first space, e.g. "2 of 14" gives "2".
    QCOMPARE(dialog.status().section(u' ', 0, 0), QStringLiteral("1"));
    dialog.findNext();
    QVERIFY(text->textCursor().selectionStart() > first);
    QCOMPARE(dialog.status().section(u' ', 0, 0), QStringLiteral("2"));
    dialog.findPrevious();
    // Find Previous returns to exactly the first match's start.
    QCOMPARE(text->textCursor().selectionStart(), first);
}

AMBERVALE_TEST_MAIN(tst_FindDialog)
#include "tst_finddialog.moc"
