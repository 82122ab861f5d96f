/*
 * Runs the window's commands end to end on the real view. init builds a TestPlatform on the built
 * binary and creates Form1 from it. It shows the form and waits for the first load until the book
 * view holds text containing "Palendor". cleanup deletes the form before releasing that platform.
 * Each test fires toolbar buttons or menu actions, waits for the engine with EngineWait and the
 * ENGINE_TRY macros, and then checks the URL, scroll position, clipboard, dialogs, or the
 * platform's runtimeErrors and endCount.
 */
#include "testmain.h"
#include "testplatform.h"
#include "enginewait.h"
#include "localwebserver.h"
#include "shownwindow.h"

#include "commands/menubar.h"
#include "commands/menuitem.h"
#include "commands/toolbarcommands.h"
#include "shell/form1.h"
#include "shell/toolbar.h"
#include "view/book/bookview.h"
#include "view/finddialog.h"
#include "view/webbrowser.h"

#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollBar>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

// The commands end to end, on the real view showing the book out of the built program.
class tst_CommandsView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void backRightAfterStartChangesNothing();
    void makerSiteThenBackReturnsToTheBook();
    void startPageShowsTheBookFromItsBeginning();
    void selectAllThenCopy();
    void findFromMenuAndToolbarOpensOneDialog();
    void largerTextIsLargerThanSmaller();
    void printWhileLoadingIsRefused();
    void pageDialogLeavesTheWindowFree_data();
    void pageDialogLeavesTheWindowFree();

private:
    WebBrowser *view() const { return static_cast<WebBrowser *>(m_form->WebBrowser1()); }
    void click(int index) { QTest::mouseClick(m_form->Toolbar1()->button(index), Qt::LeftButton); }
    // Needs both the view's own flag and the book's name in its text, so a view flagged as the
    // book but still empty does not count.
    bool showsBook() { return view()->showsBook() && view()->bookView()->toPlainText().contains(QLatin1String("Palendor")); }
    QScrollBar *scrolled() const { return view()->bookView()->verticalScrollBar(); }

    LocalWebServer m_web;
    std::unique_ptr<TestPlatform> m_platform;
    // Becomes null once the form is destroyed, which the "closed" case checks; cleanup then
    // deletes a null pointer, which does nothing.
    QPointer<Form1> m_form;
};

void tst_CommandsView::init()
{
    m_platform = std::make_unique<TestPlatform>(true);
    m_platform->path = QStringLiteral(AMBERVALE_BINARY);
    m_form = new Form1(*m_platform);
    // The spy is attached before show so the first loadFinished is not missed.
    QSignalSpy loaded(view(), &WebBrowser::loadFinished);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    QVERIFY(EngineWait::forSignals(loaded));
    ENGINE_TRY_VERIFY(showsBook());
}

void tst_CommandsView::cleanup()
{
    delete m_form;
    m_platform.reset();
}

void tst_CommandsView::backRightAfterStartChangesNothing()
{
    const QUrl before = view()->url();
    click(ToolbarCommands::BackButton);
    // Back has no history to go to here, and idle gives the engine 300 ms to do anything before
    // the URL is compared.
    EngineWait::idle(300);
    QCOMPARE(view()->url(), before);
    QVERIFY(showsBook());
    QVERIFY(m_platform->runtimeErrors.isEmpty());
}

void tst_CommandsView::makerSiteThenBackReturnsToTheBook()
{
    const QUrl book = view()->url();
    click(ToolbarCommands::MoreFreeEBooksButton);
    ENGINE_TRY_COMPARE(view()->url(), QUrl(QStringLiteral("http://www.palendor.example/")));
    click(ToolbarCommands::BackButton);
    ENGINE_TRY_COMPARE(view()->url(), book);
    ENGINE_TRY_VERIFY(showsBook());
}

void tst_CommandsView::startPageShowsTheBookFromItsBeginning()
{
    // Scrolling away from the top first means the final 0 shows that Start Page reset the
    // position.
    scrolled()->setValue(2000);
    QVERIFY(scrolled()->value() > 0);
    click(ToolbarCommands::MoreFreeEBooksButton);
    ENGINE_TRY_COMPARE(view()->url(), QUrl(QStringLiteral("http://www.palendor.example/")));
    click(ToolbarCommands::StartPageButton);
    ENGINE_TRY_VERIFY(showsBook());
    QCOMPARE(scrolled()->value(), 0);
}

void tst_CommandsView::selectAllThenCopy()
{
    QApplication::clipboard()->clear();
    m_form->menus()->mnuEditSelectAll->action()->trigger();
    QVERIFY(view()->bookView()->textCursor().hasSelection());
    m_form->menus()->mnuEditCopy->action()->trigger();
    ENGINE_TRY_VERIFY(QApplication::clipboard()->text().contains(QLatin1String("Palendor")));
    QVERIFY(QApplication::clipboard()->text().contains(QLatin1String("The Lamp in the Window")));
}

void tst_CommandsView::findFromMenuAndToolbarOpensOneDialog()
{
    m_form->menus()->mnuFind->action()->trigger();
    ENGINE_TRY_VERIFY(view()->findDialog() && view()->findDialog()->isVisible());
    QPointer<FindDialog> first = view()->findDialog();
    // Opening the dialog took the focus, so the window is activated again for the toolbar click to
    // reach it.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    click(ToolbarCommands::FindButton);
    // The toolbar brings back the same dialog object, and the count below checks that exactly one
    // find dialog is visible.
    QCOMPARE(view()->findDialog(), first.data());
    QVERIFY(first->isVisible());
    const auto windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.cbegin(), windows.cend(),
                           [](QWidget *w) { return qobject_cast<FindDialog *>(w) && w->isVisible(); }), 1);
}

void tst_CommandsView::largerTextIsLargerThanSmaller()
{
    const auto measure = [this] { return view()->bookView()->document()->size().height(); };
    MenuItem *smaller = m_form->menus()->fontSizeItem(1);
    MenuItem *larger = m_form->menus()->fontSizeItem(3);
    // The starting height counts as medium: size 1 must shrink the document, and size 3 must make
    // it more than 20% taller than size 1, e.g. above 1200 if size 1 measured 1000.
    const double mediumHeight = measure();
    smaller->action()->trigger();
    QCOMPARE(view()->textSize(), 1);
    QVERIFY(measure() < mediumHeight);
    const double smallHeight = measure();
    larger->action()->trigger();
    QCOMPARE(view()->textSize(), 3);
    QVERIFY(measure() > smallHeight * 1.2);
    QVERIFY(larger->Checked());
    QVERIFY(!smaller->Checked());
}

// The engine would drop the request and never answer; the preview would wait for ever.
void tst_CommandsView::printWhileLoadingIsRefused()
{
    click(ToolbarCommands::MoreFreeEBooksButton);
    ENGINE_TRY_VERIFY(view()->webPage()->isLoading());
    // While the maker site is still loading, both preview and print return false. The last line
    // waits for the load to end so the page is settled.
    QVERIFY(!view()->ExecWB(DocumentView::PrintPreview, DocumentView::PromptUser));
    QVERIFY(!view()->ExecWB(DocumentView::Print, DocumentView::PromptUser));
    ENGINE_TRY_VERIFY(!view()->webPage()->isLoading());
}

// What the reader clicks while a web page's dialog is up: a toolbar button, or File > Exit.
void tst_CommandsView::pageDialogLeavesTheWindowFree_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("arrival");
    QTest::newRow("Back") << int(ToolbarCommands::BackButton) << "book";
    QTest::newRow("Start Page") << int(ToolbarCommands::StartPageButton) << "book";
    QTest::newRow("More Free E-Books") << int(ToolbarCommands::MoreFreeEBooksButton) << "maker";
    QTest::newRow("Exit") << int(ToolbarCommands::ExitButton) << "closed";
    // 0 is not a toolbar button here: it selects the File > Exit path through the menu bar, and
    // "ended" is read from the platform's endCount.
    QTest::newRow("File > Exit") << 0 << "ended";
}

// A page's dialog holds its page, not the window: the toolbar and the menus work while it is
// up, and going elsewhere closes it.
void tst_CommandsView::pageDialogLeavesTheWindowFree()
{
    QFETCH(int, button);
    QFETCH(QString, arrival);
    LocalWebServer::Site server = m_web.site();
    QVERIFY(server.isValid());
    QVERIFY(server.put(QStringLiteral("trap.html"),
                       "<title>trap</title><script>for (let i = 0; i < 1000; ++i) alert('trap ' + i);</script>"));
    const QUrl trap = server.url(QStringLiteral("trap.html"));
    bool clicked = false;
    // Runs while a page alert is shown over the form, and clicks the command being tested.
    whenShown<QMessageBox>(m_form, [&](QMessageBox *) {
        clicked = true;
        if (button != 0) {
            click(button);
            return;
        }
        QMenuBar *bar = m_form->menuBar();
        QAction *file = bar->actions().constFirst();
        // The File menu is opened with a real mouse click. Exit is clicked only if the menu
        // opened; otherwise endCount stays 0 and the check below fails.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
        QMenu *menu = file->menu();
        if (menu->isVisible()) {
            QAction *exit = m_form->menus()->mnuFileExit->action();
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(exit).center());
        }
    });
    QVERIFY(view()->Navigate2(trap.toString()));
    ENGINE_TRY_VERIFY(clicked);
    const auto dialogShown = [] { return shownPageDialog() != nullptr; };
    // Whatever the command was, the alert must be gone afterwards.
    ENGINE_TRY_VERIFY(!dialogShown());
    if (arrival == u"book")
        ENGINE_TRY_VERIFY(showsBook());
    else if (arrival == u"maker")
        ENGINE_TRY_COMPARE(view()->url(), QUrl(QStringLiteral("http://www.palendor.example/")));
    else if (arrival == u"closed")
        ENGINE_TRY_VERIFY(!m_form);
    else
        ENGINE_TRY_COMPARE(m_platform->endCount, 1);
    // No further alert may come within a second, so the looping page was really left, not just one
    // alert dismissed.
    QVERIFY(!EngineWait::until(dialogShown, 1000));
    QVERIFY(m_platform->runtimeErrors.isEmpty());
}

AMBERVALE_TEST_MAIN(tst_CommandsView)
#include "tst_commandsview.moc"
