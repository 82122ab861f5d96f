/*
 * Checks the toolbar's table and the handler behind it on a Form1 built over a TestPlatform. It
 * covers which indexes are captioned buttons with pictures and which are separators, and that a
 * click raises ButtonClick once with its index. It also checks what each index makes the view do,
 * and that Exit closes only the main window. Window bundles the platform with a QPointer to a heap
 * Form1, so a test can see the form deleted. open builds, shows and activates that form, then
 * clears the view's log.
 */
#include "testmain.h"
#include "testplatform.h"

#include "about/dialog.h"
#include "commands/toolbarcommands.h"
#include "shell/form1.h"
#include "shell/imagelist.h"
#include "shell/toolbar.h"

#include <QToolButton>

class tst_ToolbarCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buttonTable_data();
    void buttonTable();
    void clickRaisesButtonClickOnce();
    void dispatch_data();
    void dispatch();
    void exitClosesOnlyTheMainWindow();

private:
    // The destructor body runs before the members are destroyed, so the form is deleted while the
    // platform still exists. If the form is already gone, the QPointer is null and the delete does
    // nothing.
    struct Window
    {
        ~Window() { delete form; }
        TestPlatform platform;
        QPointer<Form1> form;
    };
    static void open(Window &window);
};

void tst_ToolbarCommands::open(Window &window)
{
    window.form = new Form1(window.platform);
    window.form->show();
    QVERIFY(QTest::qWaitForWindowActive(window.form));
    // Cleared after the window is active, so only the test's own clicks are counted.
    window.platform.recordingView()->calls.clear();
}

void tst_ToolbarCommands::buttonTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption"); // empty: a separator
    QTest::addColumn<int>("picture");

    // Separators sit at 4, 5, 7, 9, 11 and 13. The picture column indexes the image list and does
    // not follow button order: for example, Back shows picture 3 and Start Page shows picture 2.
    QTest::newRow("Back") << int(ToolbarCommands::BackButton) << "Back" << 3;
    QTest::newRow("Forward") << int(ToolbarCommands::ForwardButton) << "Forward" << 4;
    QTest::newRow("Start Page") << int(ToolbarCommands::StartPageButton) << "Start Page" << 2;
    QTest::newRow("4 separator") << 4 << "" << 0;
    QTest::newRow("5 separator") << 5 << "" << 0;
    QTest::newRow("Print") << int(ToolbarCommands::PrintButton) << "Print" << 6;
    QTest::newRow("7 separator") << 7 << "" << 0;
    QTest::newRow("Find") << int(ToolbarCommands::FindButton) << "Find" << 5;
    QTest::newRow("9 separator") << 9 << "" << 0;
    QTest::newRow("About") << int(ToolbarCommands::AboutButton) << "About" << 7;
    QTest::newRow("11 separator") << 11 << "" << 0;
    QTest::newRow("More Free E-Books") << int(ToolbarCommands::MoreFreeEBooksButton) << "More Free E-Books" << 9;
    QTest::newRow("13 separator") << 13 << "" << 0;
    QTest::newRow("Exit") << int(ToolbarCommands::ExitButton) << "Exit" << 8;
}

void tst_ToolbarCommands::buttonTable()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(int, picture);

    TestPlatform platform;
    Form1 form(platform);
    Toolbar *toolbar = form.Toolbar1();
    // Every row also checks that the toolbar holds exactly ToolbarCommands::TableSize entries.
    QCOMPARE(toolbar->buttonCount(), ToolbarCommands::TableSize);
    QToolButton *button = toolbar->button(index);
    // An empty caption marks a separator row, for which no QToolButton exists and the entry's
    // style is Separator.
    if (caption.isEmpty()) {
        QVERIFY(!button);
        QCOMPARE(toolbar->entry(index).style, ToolbarEntry::Separator);
        return;
    }
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->accessibleName(), caption);
    QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(toolbar->entry(index).picture, picture);
    // The button shows the image list's picture: compare what it draws with the picture itself.
    const QImage shown = button->icon().pixmap(32, 32).toImage();
    const QImage expected = form.ImageList1()->picture(picture).pixmap(32, 32).toImage();
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
}

void tst_ToolbarCommands::clickRaisesButtonClickOnce()
{
    Window window;
    open(window);
    QSignalSpy clicks(window.form->Toolbar1(), &Toolbar::ButtonClick);
    // About and Exit are left out because they open the About box and close the form.
    for (int index : {ToolbarCommands::BackButton, ToolbarCommands::ForwardButton, ToolbarCommands::StartPageButton,
                      ToolbarCommands::PrintButton, ToolbarCommands::FindButton, ToolbarCommands::MoreFreeEBooksButton}) {
        clicks.clear();
        QTest::mouseClick(window.form->Toolbar1()->button(index), Qt::LeftButton);
        QCOMPARE(clicks.size(), 1);
        // The signal's first argument carries a ToolbarButton whose Index must equal the clicked
        // table index.
        QCOMPARE(clicks.at(0).at(0).value<ToolbarButton>().Index(), qint16(index));
    }
}

void tst_ToolbarCommands::dispatch_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("aboutShown");

    // An empty list, for rows whose index must cause no view call.
    const QStringList none;
    QTest::newRow("Back") << int(ToolbarCommands::BackButton) << QStringList{"GoBack"} << false;
    QTest::newRow("Forward") << int(ToolbarCommands::ForwardButton) << QStringList{"GoForward"} << false;
    QTest::newRow("Start Page") << int(ToolbarCommands::StartPageButton)
                                << QStringList{"Navigate(res:///opt/books\\ambervale.exe/d.htm)"} << false;
    QTest::newRow("4 separator") << 4 << none << false;
    QTest::newRow("5 separator") << 5 << none << false;
    QTest::newRow("Print") << int(ToolbarCommands::PrintButton) << QStringList{"ExecWB(6,1)"} << false;
    QTest::newRow("7 separator") << 7 << none << false;
    QTest::newRow("Find") << int(ToolbarCommands::FindButton) << QStringList{"SetFocus", "Key(Ctrl+F)"} << false;
    QTest::newRow("9 separator") << 9 << none << false;
    QTest::newRow("About") << int(ToolbarCommands::AboutButton) << none << true;
    QTest::newRow("11 separator") << 11 << none << false;
    QTest::newRow("More Free E-Books") << int(ToolbarCommands::MoreFreeEBooksButton)
                                       << QStringList{"Navigate2(http://www.palendor.example/)"} << false;
    QTest::newRow("13 separator") << 13 << none << false;
    // Indexes outside the table, 0, -1 and TableSize + 1, have no button, so they are emitted
    // directly. Each must be ignored without a runtime error.
    QTest::newRow("0 outside the table") << 0 << none << false;
    QTest::newRow("just past the table") << ToolbarCommands::TableSize + 1 << none << false;
    QTest::newRow("-1 outside the table") << -1 << none << false;
}

void tst_ToolbarCommands::dispatch()
{
    QFETCH(int, index);
    QFETCH(QStringList, calls);
    QFETCH(bool, aboutShown);

    Window window;
    open(window);
    // Through the real button where there is one; a separator's index reaches the handler only
    // if the toolbar raises it, so that is sent as the toolbar would.
    if (QToolButton *button = window.form->Toolbar1()->button(index))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        Q_EMIT window.form->Toolbar1()->ButtonClick(ToolbarButton(qint16(index)));

    QCOMPARE(window.platform.recordingView()->calls, calls);
    // Only About creates the dialog. The dialog and the form are deleted here, which leaves the
    // Window destructor a null form.
    QCOMPARE(window.platform.aboutBox().dialog() != nullptr, aboutShown);
    QVERIFY(window.form->isVisible());
    QVERIFY(window.platform.runtimeErrors.isEmpty());
    delete window.platform.aboutBox().dialog();
    delete window.form;
}

void tst_ToolbarCommands::exitClosesOnlyTheMainWindow()
{
    Window window;
    open(window);
    QTest::mouseClick(window.form->Toolbar1()->button(ToolbarCommands::AboutButton), Qt::LeftButton);
    QPointer<Dialog> about = window.platform.aboutBox().dialog();
    QVERIFY(about && about->isVisible());

    // Unlike Exit from the menu bar, the toolbar's Exit leaves endCount at 0 and the About box
    // open.
    QTest::mouseClick(window.form->Toolbar1()->button(ToolbarCommands::ExitButton), Qt::LeftButton);
    // The tests after Exit found no match and touched nothing.
    QVERIFY(window.platform.recordingView()->calls.isEmpty());
    // Polled, because the form is not deleted at once; the QPointer turns null when it goes.
    QTRY_VERIFY(window.form.isNull());
    QVERIFY(about && about->isVisible());
    QCOMPARE(window.platform.endCount, 0);
    // The About box outlives the form, so the test deletes it.
    delete about;
}

AMBERVALE_TEST_MAIN(tst_ToolbarCommands)
#include "tst_toolbarcommands.moc"
