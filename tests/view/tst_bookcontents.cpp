/*
 * Checks that the reader finds a book's headings, lists them, and moves the caret and view to
 * them. Headings come from the page text by rules that headingRules spells out case by case, once
 * through the static BookContents::headingsOf and once through a fixture book written into a
 * temporary directory as a program file. Moving is checked through goTo, the Ctrl+Page keys and
 * the context menu's Contents entries, each of which is expected to emit wentTo. `where` then
 * reads the caret's line and its place in the view. Other pages have no headings, and a book's own
 * scripts never run.
 */
#include "testmain.h"
#include "enginewait.h"

#include "resources/elffixture.h"
#include "view/reading/bookcontents.h"
#include "view/book/bookview.h"
#include "view/book/startpage.h"
#include "view/webbrowser.h"

#include <QFile>
#include <QMenu>
#include <QContextMenuEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <memory>

namespace {

// The book's headings as a reader sees them on its pages.
const QStringList BookHeadings = {
    QStringLiteral("The Lamp in the Window"),
    QStringLiteral("A Word Before You Begin"),
    QStringLiteral("Chapter One: What Faith Is Not"),
    QStringLiteral("Chapter Two: The Seed and the Soil"),
    QStringLiteral("Chapter Three: Faith in the Dark Hours"),
    QStringLiteral("Chapter Four: The Company of Others"),
    QStringLiteral("Chapter Five: Faith That Works"),
    QStringLiteral("Chapter Six: Doubt as a Doorway"),
    QStringLiteral("Chapter Seven: Prayer as Conversation"),
    QStringLiteral("Chapter Eight: The Gift of Gratitude"),
    QStringLiteral("Chapter Nine: Learning to Rest"),
    QStringLiteral("Chapter Ten: Forgiving and Being Forgiven"),
    QStringLiteral("Chapter Eleven: The Long Road"),
    QStringLiteral("A Closing Word"),
};

} // namespace

// Each test gets a fresh browser and directory from init and loses them in cleanup.
class tst_BookContents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The window is waited on until it is active, not only exposed, because the tests send key
    // presses and check which widget has the focus.
    void init();
    void cleanup();
    void headingsAreTheBooks();
    void headingRules_data();
    void headingRules();
    void choosingAHeadingBringsItToTheTopWithTheFocus_data();
    void choosingAHeadingBringsItToTheTopWithTheFocus();
    void chapterKeysStepThroughTheHeadings();
    void contextMenuListsTheHeadings();
    void otherPagesHaveNoContents();
    void theBookRunsNoScriptOfItsOwn();

private:
    bool loadBook(const QString &address);
    bool loadFixture(const QByteArray &body);
    QVariantList where();
    void press(QKeyCombination key);

    // Holds the fixture program files written by loadFixture.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<WebBrowser> m_browser;
};

void tst_BookContents::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_browser = std::make_unique<WebBrowser>();
    m_browser->resize(800, 600);
    m_browser->show();
    QVERIFY(QTest::qWaitForWindowActive(m_browser.get()));
}

void tst_BookContents::cleanup()
{
    m_browser.reset();
    m_dir.reset();
}

// Loads a book and waits until its headings are known.
bool tst_BookContents::loadBook(QString const &address)
{
    // The spy is set before Navigate, and nothing is waited on afterwards, so this passes only if
    // headingsChanged has already been emitted by the time Navigate returns.
    QSignalSpy found(m_browser->contents(), &BookContents::headingsChanged);
    QString navigated = address;
    if (!m_browser->Navigate(navigated))
        return false;
    // The emitted headings have to be non-empty and equal to what contents() reports now, so a
    // later empty emission makes the load count as failed.
    return !found.isEmpty() && m_browser->contents()->headings() == found.last().value(0).toStringList()
            && !found.last().value(0).toStringList().isEmpty();
}

// A book of the given body, stored as the program stores its own, beside a program of its own.
bool tst_BookContents::loadFixture(const QByteArray &body)
{
    // A NUL byte is appended after the closing html tag, before the page is stored.
    const QByteArray page = "<html><head><title>fixture</title></head><body>" + body + "</body></html>" + '\0';
    const QString program = m_dir->filePath(QStringLiteral("reader"));
    // The file is written as "reader.exe", but the start page address is built from the name
    // without the suffix.
    QFile file(program + QStringLiteral(".exe"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The page is stored as the one entry of the fixture's table and then wrapped by
    // ElfFixture::elf.
    file.write(ElfFixture::elf(ElfFixture::table({{23, 1033, "D.HTM", page}})).bytes);
    file.close();
    QSignalSpy loaded(m_browser.get(), &WebBrowser::loadFinished);
    QString address = StartPage::address(program);
    if (!m_browser->Navigate(address) || !EngineWait::forSignals(loaded))
        return false;
    // Returns true only when the load reports success, not just when it finishes.
    return loaded.last().value(0).toBool();
}

// Where the reader stands: the caret's line, and that line's top in the view.
QVariantList tst_BookContents::where()
{
    BookView *book = m_browser->bookView();
    QTextCursor line = book->textCursor();
    line.movePosition(QTextCursor::StartOfLine);
    // Selecting from the start of the line to its end picks the caret's whole visual line.
    line.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    return {line.selectedText().simplified(), book->cursorRect().top(),
            book->verticalScrollBar()->maximum() - book->verticalScrollBar()->value()};
}

void tst_BookContents::press(QKeyCombination key)
{
    // The combination is split into a key and modifiers, which is the form keyClick takes.
    QTest::keyClick(m_browser->bookView(), key.key(), key.keyboardModifiers());
}

void tst_BookContents::headingsAreTheBooks()
{
    QVERIFY(loadBook(StartPage::address(QStringLiteral(AMBERVALE_BINARY))));
    QCOMPARE(m_browser->contents()->headings(), BookHeadings);
    // Each is a line of its own in the text, in order.
    const QList<int> places = m_browser->bookView()->linePlaces(BookHeadings);
    QCOMPARE(places.size(), BookHeadings.size());
    // Strictly increasing places mean the headings appear in the text in the same order as the
    // list.
    for (int i = 1; i < places.size(); ++i)
        QVERIFY2(places.at(i) > places.at(i - 1), qPrintable(BookHeadings.at(i)));
}

void tst_BookContents::headingRules_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("headings");

    // A centred title block whose title is the first heading; the "by" and author lines after it
    // are not headings.
    const QByteArray title = "<div style=\"text-align: center;\"><b><font size=\"+3\">The Title</font></b>"
                             "<b><font size=\"+2\"><br>\r\nby<br>\r\nAn Author<br>\r\n</font></b></div>\r\n<br>\r\n";
    QTest::newRow("title page and chapters")
            << title + "First Things<br>\r\n<br>\r\nA paragraph of the book.<br>\r\n<br>\r\nSecond Things<br>\r\n<br>\r\nMore."
            << QStringList{"The Title", "First Things", "Second Things"};
    QTest::newRow("no title page")
            << QByteArray("Opening<br>\r\n<br>\r\nThe text begins here.")
            << QStringList{"Opening"};
    // Short lines that end in a stop or a question mark, or that are quoted, are not headings.
    QTest::newRow("a short sentence is no heading")
            << title + "Amen.<br>\r\n<br>\r\nWhy not?<br>\r\n<br>\r\n\"Be still.\"<br>\r\n<br>\r\nText."
            << QStringList{"The Title"};
    // A line followed by a single break belongs to the paragraph that continues after it.
    QTest::newRow("a line inside a paragraph is no heading")
            << title + "A line of its own<br>\r\nand the paragraph goes on.<br>\r\n<br>\r\nText."
            << QStringList{"The Title"};
    // A raw line end without a break is a wrapped line of the same paragraph.
    QTest::newRow("a wrapped paragraph is no heading")
            << title + "Words without a stop that run on\r\nto a second line<br>\r\n<br>\r\nText."
            << QStringList{"The Title"};
    // A line that starts in lower case is not a heading, and neither is a line of 61 characters.
    QTest::newRow("lower case and long lines are no headings")
            << title + "and so on<br>\r\n<br>\r\n" + QByteArray(61, 'W') + "<br>\r\n<br>\r\nText."
            << QStringList{"The Title"};
    // A heading at the end of the text counts even though no blank line follows it.
    QTest::newRow("a heading last, after many breaks")
            << title + "Text.<br>\r\n<br>\r\n<br>\r\n<br>\r\nThe End"
            << QStringList{"The Title", "The End"};
    QTest::newRow("marked-up lines are no headings")
            << title + "<b>Bold Words</b><br>\r\n<br>\r\nText."
            << QStringList{"The Title"};
}

void tst_BookContents::headingRules()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, headings);
    // The body is read as Latin-1, the same bytes the fixture stores.
    QCOMPARE(BookContents::headingsOf(QString::fromLatin1("<html><body>" + body + "</body></html>")), headings);
    // The rules are checked twice: the static parse of the body, and the headings found when the
    // same body is loaded as a book.
    QVERIFY(loadFixture(body));
    QCOMPARE(m_browser->contents()->headings(), headings);
}

void tst_BookContents::choosingAHeadingBringsItToTheTopWithTheFocus_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("a chapter") << 2;
    QTest::newRow("a chapter in the middle") << 7;
    QTest::newRow("the title page, after another chapter") << 0;
    QTest::newRow("the closing word, near the end") << 13;
}

void tst_BookContents::choosingAHeadingBringsItToTheTopWithTheFocus()
{
    QFETCH(int, index);
    QVERIFY(loadBook(StartPage::address(QStringLiteral(AMBERVALE_BINARY))));
    QSignalSpy went(m_browser->contents(), &BookContents::wentTo);
    if (index == 0) {
        // For the title, the caret is first sent to heading 9, so that going to 0 is a real move
        // and not a stay at the start.
        m_browser->contents()->goTo(9);
        QVERIFY(EngineWait::forSignals(went));
    }
    m_browser->contents()->goTo(index);
    // The title's case waits for two signals, the detour and the move back.
    QVERIFY(EngineWait::forSignals(went, index == 0 ? 2 : 1));
    QCOMPARE(went.last().value(0).toInt(), index);
    const QVariantList at = where();
    QCOMPARE(at.value(0).toString(), BookHeadings.at(index));
    // At the top of the view, unless the page ends before the heading can get there.
    const int top = at.value(1).toInt();
    const int below = at.value(2).toInt();
    // The heading's top has to lie within 10 pixels of the view's top; it may lie lower only when
    // the view cannot scroll any further, as near the end of the book.
    QVERIFY2((top >= 0 && top <= 10) || (top > 10 && below == 0),
             qPrintable(QStringLiteral("top %1, %2 more to scroll").arg(top).arg(below)));
    // The book view has to end up with the focus, so keys and the screen reader carry on from the
    // heading.
    QCOMPARE(QApplication::focusWidget(), m_browser->bookView());
}

void tst_BookContents::chapterKeysStepThroughTheHeadings()
{
    QVERIFY(loadBook(StartPage::address(QStringLiteral(AMBERVALE_BINARY))));
    m_browser->bookView()->setFocus();
    QSignalSpy went(m_browser->contents(), &BookContents::wentTo);
    QStringList forward;
    // With 14 headings the loop makes 15 presses, one more than there are headings to visit.
    for (int step = 1; step < BookHeadings.size() + 2; ++step) {
        press(Qt::CTRL | Qt::Key_PageDown);
        QVERIFY(EngineWait::forSignals(went, step));
        forward.append(where().value(0).toString());
    }
    // From the start the first step goes past the title, which is at the top already; past
    // the last heading there is nowhere further to go.
    const QStringList expectedForward = BookHeadings.mid(1) + QStringList{BookHeadings.last(), BookHeadings.last()};
    QCOMPARE(forward, expectedForward);
    // A press with nowhere to go still emits wentTo, with -1.
    QCOMPARE(went.last().value(0).toInt(), -1);

    QStringList back;
    for (int step = 1; step < BookHeadings.size() + 1; ++step) {
        press(Qt::CTRL | Qt::Key_PageUp);
        // The signal count carries on from the 15 forward steps, so step n backward waits for 15 +
        // n.
        QVERIFY(EngineWait::forSignals(went, BookHeadings.size() + 1 + step));
        back.append(where().value(0).toString());
    }
    // From the closing word, backward visits headings 12 down to 0, and the last press finds
    // nothing earlier and stays on the title: 14 lines in all.
    QStringList expected = BookHeadings.mid(0, BookHeadings.size() - 1);
    std::reverse(expected.begin(), expected.end());
    expected.append(BookHeadings.first());
    QCOMPARE(back, expected);
}

void tst_BookContents::contextMenuListsTheHeadings()
{
    QVERIFY(loadBook(StartPage::address(QStringLiteral(AMBERVALE_BINARY))));
    BookView *book = m_browser->bookView();
    const QPoint click(300, 300);
    QContextMenuEvent event(QContextMenuEvent::Mouse, click, book->viewport()->mapToGlobal(click));
    QApplication::sendEvent(book->viewport(), &event);
    // The menu is expected to be showing as the active popup as soon as the event has been sent.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    auto *contents = menu->findChild<QMenu *>(QStringLiteral("contentsMenu"));
    QVERIFY(contents);
    QVERIFY(contents->menuAction()->isEnabled());
    QCOMPARE(contents->menuAction()->text(), QStringLiteral("Contents"));
    QStringList names;
    for (QAction *action : contents->actions()) {
        names.append(action->text());
        // Headings have no shortcut keys of their own.
        QVERIFY(action->shortcut().isEmpty());
    }
    QCOMPARE(names, BookHeadings);

    QSignalSpy went(m_browser->contents(), &BookContents::wentTo);
    // Index 4 is the fifth heading, "Chapter Three: Faith in the Dark Hours"; the menu is closed
    // before the wait, as choosing from it would do.
    contents->actions().at(4)->trigger();
    menu->close();
    QVERIFY(EngineWait::forSignals(went));
    QCOMPARE(where().value(0).toString(), BookHeadings.at(4));
    QCOMPARE(QApplication::focusWidget(), m_browser->bookView());
}

void tst_BookContents::otherPagesHaveNoContents()
{
    QVERIFY(loadBook(StartPage::address(QStringLiteral(AMBERVALE_BINARY))));
    QSignalSpy loaded(m_browser.get(), &WebBrowser::loadFinished);
    // Text that would pass as a heading in a book does not make one on a web page.
    QVERIFY(m_browser->Navigate2(QStringLiteral("data:text/html,<title>web</title><p>Chapter One<br><br>Text.</p>")));
    QVERIFY(EngineWait::forSignals(loaded));
    QVERIFY(m_browser->contents()->headings().isEmpty());

    QSignalSpy went(m_browser->contents(), &BookContents::wentTo);
    m_browser->contents()->goToNext();
    // The signal could come late, so the test waits 300 ms with nothing expected before it checks
    // that none came.
    EngineWait::idle(300);
    QVERIFY(went.isEmpty());
    QVERIFY(!m_browser->showsBook());
}

// The caret goes to the title, and the page's own handler for it runs nowhere.
void tst_BookContents::theBookRunsNoScriptOfItsOwn()
{
    // The title carries an onfocus handler and the body a script, and each of them would change
    // the title if it ran.
    QVERIFY(loadFixture("<div><font onfocus=\"document.title = 'ran'\">The Title</font></div><br>\r\n"
                        "Heading<br>\r\n<br>\r\nText.<script>document.title = 'ran too'</script>"));
    const QStringList fixtureHeadings = {QStringLiteral("The Title"), QStringLiteral("Heading")};
    QCOMPARE(m_browser->contents()->headings(), fixtureHeadings);
    QSignalSpy went(m_browser->contents(), &BookContents::wentTo);
    // Going to 1 and then to 0 moves the caret onto the title, where a focus handler would fire.
    m_browser->contents()->goTo(1);
    m_browser->contents()->goTo(0);
    QVERIFY(EngineWait::forSignals(went, 2));
    QCOMPARE(where().value(0).toString(), QStringLiteral("The Title"));
    EngineWait::idle(300);
    // The window title stays the fixture's own after 300 ms, so neither the handler nor the script
    // ran.
    QCOMPARE(m_browser->title(), QStringLiteral("fixture"));
    // No web page exists while the book is shown, so its scripts have nowhere to run.
    QVERIFY(!m_browser->webPage());
}

AMBERVALE_TEST_MAIN(tst_BookContents)
#include "tst_bookcontents.moc"
