/*
 * Drives the main window Form1, built over a TestPlatform whose recording view logs each call the
 * shell makes as a string. The tests check the menu bar's tree of items, what each command sends
 * to the view, and that failures in the view are absorbed. They also check the single About box,
 * Exit, and keyboard use with F10, Alt and the arrow keys. Tests that read the log first wait for
 * the window to be shown and active, then clear the log, so only the command's own calls remain.
 * Keyboard tests follow QApplication's real focus and popup state, and one of them also counts the
 * pixels the bar draws.
 */
#include "testmain.h"
#include "testplatform.h"

#include "about/dialog.h"
#include "commands/menubar.h"
#include "commands/menuitem.h"
#include "commands/toolbarcommands.h"
#include "shell/form1.h"
#include "shell/toolbar.h"

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>

class tst_MenuBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void structure();
    void commands_data();
    void commands();
    void failingViewReportsNothing_data();
    void failingViewReportsNothing();
    void aboutShowsOneBox();
    void exitEndsTheProgramWithTheAboutBoxOpen();
    void findFromMenuAndToolbarAlike();
    void f10OpensTheFirstMenuOnItsFirstItem();
    void f10WhateverTheBarDidBefore_data();
    void f10WhateverTheBarDidBefore();
    void keyboardModeMarksItsItem_data();
    void keyboardModeMarksItsItem();
};

// Flattens a menu tree into strings so the whole bar can be compared with one list. Each action
// becomes objectName=text, or "separator". It gets " [x]" when checked, its shortcuts when it has
// any, and " unavailable" when it is disabled or hidden. A submenu follows its action as one
// braced entry built by recursion, so Options' Font Size submenu appears as braces nested inside
// Options' braces.
static QStringList describe(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *action : actions) {
        QString entry = action->isSeparator() ? QStringLiteral("separator")
                                              : action->objectName() + QLatin1Char('=') + action->text();
        if (action->isChecked())
            entry += QStringLiteral(" [x]");
        if (!action->shortcuts().isEmpty())
            entry += QStringLiteral(" shortcut ") + QKeySequence::listToString(action->shortcuts());
        if (!action->isEnabled() || !action->isVisible())
            entry += QStringLiteral(" unavailable");
        out.append(entry);
        if (action->menu())
            out.append(QStringLiteral("{") + describe(action->menu()->actions()).join(QLatin1String(", ")) + QStringLiteral("}"));
    }
    return out;
}

void tst_MenuBar::structure()
{
    TestPlatform platform;
    Form1 form(platform);
    const QStringList expected = {
        "mnuFile=File",
        "{mnuFilePrintPreview=Print Preview, mnuFilePrint=Print, mnuFileExit=E&xit}",
        "mnuEdit=Edit",
        "{mnuEditSelectAll=Select All, mnuEditCopy=Copy}",
        "mnuView=View",
        "{mnuViewtoolbar=Toolbar [x], mnuViewStatusBar=Faith Bar [x]}",
        "mnuOptions=Options",
        "{mnuOptionsFontSize=Font Size, {mnuFontSize=Smaller, mnuFontSize=Medium, mnuFontSize=Larger}}",
        "mnuFind=Find",
        "mnuAbout=About",
    };
    QCOMPARE(describe(form.menuBar()->actions()), expected);
    // There are three font-size items, and fontSizeItem must give null at 0 and at 4 rather than
    // an item.
    QCOMPARE(form.menus()->mnuFontSize.size(), 3);
    QVERIFY(!form.menus()->fontSizeItem(0));
    QVERIFY(!form.menus()->fontSizeItem(4));
}

void tst_MenuBar::commands_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("calls");

    // Each row names a MenuItem by objectName and the exact calls it must log. Triggering a menu's
    // own action, such as File, must log nothing.
    QTest::newRow("Print Preview") << "mnuFilePrintPreview" << QStringList{"ExecWB(7,1)"};
    QTest::newRow("Print prints like the toolbar") << "mnuFilePrint" << QStringList{"ExecWB(6,1)"};
    QTest::newRow("Select All") << "mnuEditSelectAll" << QStringList{"ExecWB(17,2)"};
    QTest::newRow("Copy") << "mnuEditCopy" << QStringList{"ExecWB(12,2)"};
    QTest::newRow("Find") << "mnuFind" << QStringList{"SetFocus", "Key(Ctrl+F)"};
    QTest::newRow("menus themselves do nothing") << "mnuFile" << QStringList{};
}

void tst_MenuBar::commands()
{
    QFETCH(QString, item);
    QFETCH(QStringList, calls);

    TestPlatform platform;
    Form1 form(platform);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Calls made while the window opened are dropped, so the compare sees only the command's own
    // calls.
    platform.recordingView()->calls.clear();
    // findChild locates the MenuItem by objectName, and trigger runs its action as a menu click
    // would, without opening any menu.
    form.menus()->findChild<MenuItem *>(item)->action()->trigger();
    QCOMPARE(platform.recordingView()->calls, calls);
    // No command here may end the program or report a runtime error.
    QCOMPARE(platform.endCount, 0);
    QVERIFY(platform.runtimeErrors.isEmpty());
}

void tst_MenuBar::failingViewReportsNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("view refuses") << "failing";
    QTest::newRow("view throws") << "throwing";
}

void tst_MenuBar::failingViewReportsNothing()
{
    QFETCH(QString, how);
    TestPlatform platform;
    // Set before Form1 is built, this adjusts the recording view for the row, so that ExecWB and
    // SetFocus either return failure or throw.
    platform.prepareView = [how](RecordingView &view) {
        QSet<QString> &set = how == QLatin1String("failing") ? view.failing : view.throwing;
        set = {"ExecWB", "SetFocus"};
    };
    Form1 form(platform);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    platform.recordingView()->calls.clear();
    // Four commands run in a row, and each must still run after the one before it failed. The log
    // shows this: the first call is still recorded, and Find still attempts SetFocus.
    for (MenuItem *item : {form.menus()->mnuFilePrintPreview, form.menus()->mnuEditSelectAll,
                           form.menus()->mnuEditCopy, form.menus()->mnuFind})
        item->action()->trigger();
    // Find's keystroke still goes to whatever has the focus after the refused SetFocus.
    QCOMPARE(platform.recordingView()->calls.first(), QStringLiteral("ExecWB(7,1)"));
    QVERIFY(platform.recordingView()->calls.contains(QStringLiteral("SetFocus")));
    // Neither kind of failure may surface as a runtime error or close the window.
    QVERIFY(platform.runtimeErrors.isEmpty());
    QVERIFY(form.isVisible());
}

void tst_MenuBar::aboutShowsOneBox()
{
    TestPlatform platform;
    Form1 form(platform);
    form.show();
    form.menus()->mnuAbout->action()->trigger();
    QPointer<Dialog> first = platform.aboutBox().dialog();
    QVERIFY(first && first->isVisible());
    // A second About must reuse the open dialog rather than make another. The pointer stays the
    // same, and exactly one visible Dialog is found among the top-level widgets.
    form.menus()->mnuAbout->action()->trigger();
    QCOMPARE(platform.aboutBox().dialog(), first.data());
    const auto windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.cbegin(), windows.cend(),
                           [](QWidget *w) { return qobject_cast<Dialog *>(w) && w->isVisible(); }), 1);
    delete first;
}

void tst_MenuBar::exitEndsTheProgramWithTheAboutBoxOpen()
{
    TestPlatform platform;
    // Form1 is on the heap and watched by a QPointer because Exit is expected to destroy it. The
    // pointer turns null when that happens.
    QPointer<Form1> form = new Form1(platform);
    form->show();
    form->menus()->mnuAbout->action()->trigger();
    QPointer<Dialog> about = platform.aboutBox().dialog();
    QVERIFY(about);
    // Exit from the menu must end the program exactly once. Both the form and the About box must
    // then go, and QTRY_VERIFY polls for that because the deletion is not immediate.
    form->menus()->mnuFileExit->action()->trigger();
    QCOMPARE(platform.endCount, 1);
    QTRY_VERIFY(form.isNull());
    QTRY_VERIFY(about.isNull());
}

void tst_MenuBar::findFromMenuAndToolbarAlike()
{
    TestPlatform platform;
    Form1 form(platform);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    platform.recordingView()->calls.clear();
    form.menus()->mnuFind->action()->trigger();
    const QStringList fromMenu = platform.recordingView()->calls;
    platform.recordingView()->calls.clear();
    // The toolbar's signal is emitted directly with the Find button's index, as the toolbar would
    // raise it. It must log the same calls as the menu item did.
    Q_EMIT form.Toolbar1()->ButtonClick(ToolbarButton(ToolbarCommands::FindButton));
    QCOMPARE(platform.recordingView()->calls, fromMenu);
}

// Pixels of each item on the bar, as drawn, in the palette's colour for a chosen item.
static QList<int> markedPixels(QMenuBar *bar)
{
    // Converted to RGB32 so that each scan line can be read as QRgb words. The pixels are compared
    // with the palette's Highlight colour on their low 24 bits only, so alpha is ignored.
    const QImage image = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb marked = bar->palette().color(QPalette::Highlight).rgb();
    QList<int> counts;
    for (QAction *action : bar->actions()) {
        // Intersected with the image so that an item reaching past the grabbed area cannot index
        // outside a scan line.
        const QRect item = bar->actionGeometry(action) & image.rect();
        int count = 0;
        for (int y = item.top(); y <= item.bottom(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = item.left(); x <= item.right(); ++x)
                count += (line[x] & 0xffffff) == (marked & 0xffffff);
        }
        counts.append(count);
    }
    return counts;
}

void tst_MenuBar::keyboardModeMarksItsItem_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light desktop") << false;
    QTest::newRow("dark desktop") << true;
}

// From File's open menu, Left goes round to About, which opens no menu: the bar keeps the
// keyboard on it, and Escape gives the keyboard back to `focus`.
static void leftRoundToAboutAndBack(Form1 &form, QMenu *menu, QWidget *focus)
{
    QTest::keyClick(menu, Qt::Key_Left);
    // Left closes File's popup. About opens no menu, so no popup replaces it, and the bar itself
    // must then hold the active action and the focus.
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(form.menuBar()->activeAction(), form.menus()->mnuAbout->action());
    QCOMPARE(QApplication::focusWidget(), form.menuBar());
    QTest::keyClick(form.menuBar(), Qt::Key_Escape);
    // Polled, because the focus comes back through events after Escape.
    QTRY_COMPARE(QApplication::focusWidget(), focus);
}

// F10, wherever the keyboard is in the window, opens File on Print Preview; Down goes on to
// Print, Escape closes the menu and the keyboard is where it was.
void tst_MenuBar::f10OpensTheFirstMenuOnItsFirstItem()
{
    TestPlatform platform;
    Form1 form(platform);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The widget that had the keyboard before F10, to which Escape must return it at the end.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    // Sent to the window handle rather than to a widget, so it goes to whichever widget has the
    // focus.
    QTest::keyClick(form.windowHandle(), Qt::Key_F10);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->menuAction(), form.menus()->mnuFile->action());
    QCOMPARE(menu->activeAction(), form.menus()->mnuFilePrintPreview->action());
    // Child 0 of the accessible menu is Print Preview. It must report focused so that assistive
    // technology follows the keyboard.
    QAccessibleInterface *item = QAccessible::queryAccessibleInterface(menu)->child(0);
    QVERIFY(item && item->state().focused);
    QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction(), form.menus()->mnuFilePrint->action());
    leftRoundToAboutAndBack(form, menu, focus);
    // A failed check inside the helper returns only from the helper, so the test stops here
    // itself.
    if (QTest::currentTestFailed())
        return;
    // Moving over Print Preview and Print must not run either of them, so the log holds no ExecWB
    // call.
    QCOMPARE(platform.recordingView()->calls.filter(QStringLiteral("ExecWB")), QStringList());
}

void tst_MenuBar::f10WhateverTheBarDidBefore_data()
{
    QTest::addColumn<QString>("before");
    // Each row leaves the bar in a different state before the final F10. After Escape the bar
    // keeps the keyboard, Alt alone gives the bar the keyboard, and a click gives it back to the
    // book.
    QTest::newRow("F10, and Escape from its menu: the bar keeps the keyboard") << QStringLiteral("escape");
    QTest::newRow("Alt alone") << QStringLiteral("alt");
    QTest::newRow("F10, Left to About, then a click in the book") << QStringLiteral("click");
}

// F10 opens File with the bar in its keyboard mode, however the bar was left: Left from File
// goes round to About with the keyboard on the bar.
void tst_MenuBar::f10WhateverTheBarDidBefore()
{
    QFETCH(QString, before);
    TestPlatform platform;
    Form1 form(platform);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QWidget *book = QApplication::focusWidget();
    QVERIFY(book);
    if (before == u"alt") {
        QTest::keyClick(form.windowHandle(), Qt::Key_Alt, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), form.menuBar());
    } else {
        QTest::keyClick(form.windowHandle(), Qt::Key_F10);
        QVERIFY(QApplication::activePopupWidget());
        // Escape closes File's menu directly. Left goes round to About, which opens none, so
        // either way no popup is left.
        QTest::keyClick(QApplication::activePopupWidget(), before == u"escape" ? Qt::Key_Escape : Qt::Key_Left);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
    if (before == u"click") {
        // A click at (20, 20) inside the book takes the keyboard back and clears the bar's active
        // item. That is the state F10 must then recover from.
        QTest::mouseClick(book, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(QApplication::focusWidget(), book);
        QVERIFY(!form.menuBar()->activeAction());
    }
    QTest::keyClick(form.windowHandle(), Qt::Key_F10);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->menuAction(), form.menus()->mnuFile->action());
    leftRoundToAboutAndBack(form, menu, book);
}

// Alt gives the bar the keyboard on File; Right four times moves it to Find, and Return runs
// Find. The item that has the keyboard is drawn as chosen, and no other is.
void tst_MenuBar::keyboardModeMarksItsItem()
{
    QFETCH(bool, dark);
    TestPlatform platform;
    Form1 form(platform);
    // The dark palette gives a dark background and a different Highlight colour. That colour is
    // the one markedPixels counts, so the check is repeated with a second marked colour.
    if (dark) {
        QPalette palette = form.palette();
        palette.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
        palette.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        palette.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
        palette.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
        palette.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
        palette.setColor(QPalette::HighlightedText, Qt::white);
        form.setPalette(palette);
    }
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QMenuBar *bar = form.menuBar();
    const qsizetype items = bar->actions().size();
    // True when only item index is drawn as chosen, which needs at least 50 Highlight pixels on
    // that item and none on any other. An index of -1 asks that no item be marked. On failure the
    // per-item counts are logged to show which item drew the colour.
    const auto onlyMarked = [&](qsizetype index) {
        const QList<int> counts = markedPixels(bar);
        QString shown;
        for (int count : counts)
            shown += QString::number(count) + u' ';
        for (qsizetype i = 0; i < items; ++i) {
            if (i == index ? counts.at(i) < 50 : counts.at(i) != 0) {
                qWarning("marked pixels per item: %s", qPrintable(shown));
                return false;
            }
        }
        return true;
    };
    QVERIFY(onlyMarked(-1));

    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    // Press and release are sent separately to the focused widget, so the bar sees Alt released
    // with no other key in between.
    QTest::keyPress(focus, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(focus, Qt::Key_Alt);
    QVERIFY(bar->hasFocus());
    QVERIFY(onlyMarked(0));

    // Four presses of Right from File at index 0 reach index 4, which the next check confirms is
    // Find.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(bar, Qt::Key_Right);
    QVERIFY(onlyMarked(4));
    QCOMPARE(bar->actions().at(4), form.menus()->mnuFind->action());

    platform.recordingView()->calls.clear();
    // Return runs Find and logs the same two calls as the menu and the toolbar do. Afterwards the
    // bar must draw no item as chosen.
    QTest::keyClick(bar, Qt::Key_Return);
    QCOMPARE(platform.recordingView()->calls, (QStringList{"SetFocus", "Key(Ctrl+F)"}));
    QVERIFY(onlyMarked(-1));
}

AMBERVALE_TEST_MAIN(tst_MenuBar)
#include "tst_menubar.moc"
