/*
 * Checks a DropDownMenu's toggles in two ways. Drawn, a menu of MenuItem toggles must match a
 * plain QMenu in which only the checked entries are checkable. Through the accessibility
 * interface, a toggle must report itself checkable whether checked or not. Each test wraps the
 * actions that addAction returns in MenuItem objects and sets their marks before comparing. The
 * accessibility test also presses the item through its action interface. It expects a Click signal
 * to leave the mark unchanged until setChecked is called.
 */
#include "testmain.h"

#include "commands/dropdownmenu.h"
#include "commands/menuitem.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>

// A menu of the menu bar: its toggles are checkable to assistive technology whether checked or
// not, and still look like plain items while unchecked.
class tst_DropDownMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void uncheckedToggleLooksLikeAPlainItem_data();
    void uncheckedToggleLooksLikeAPlainItem();
    void togglesAreCheckableCheckedOrNot_data();
    void togglesAreCheckableCheckedOrNot();
};

// Resizes the menu to its size hint before grabbing, so both menus are drawn at the size they
// would be shown at rather than at whatever size an unshown widget has.
static QImage picture(QMenu &menu)
{
    menu.resize(menu.sizeHint());
    return menu.grab().toImage();
}

// Every combination of the two marks, so an unchecked toggle is tried both beside a checked one
// and beside another unchecked one.
void tst_DropDownMenu::uncheckedToggleLooksLikeAPlainItem_data()
{
    QTest::addColumn<bool>("firstChecked");
    QTest::addColumn<bool>("secondChecked");
    QTest::newRow("both checked") << true << true;
    QTest::newRow("first checked, second not") << true << false;
    QTest::newRow("second checked, first not") << false << true;
    QTest::newRow("neither checked") << false << false;
}

void tst_DropDownMenu::uncheckedToggleLooksLikeAPlainItem()
{
    QFETCH(bool, firstChecked);
    QFETCH(bool, secondChecked);

    DropDownMenu menu(QStringLiteral("View"));
    MenuItem first(QStringLiteral("first"), menu.addAction(QStringLiteral("Toolbar")));
    MenuItem second(QStringLiteral("second"), menu.addAction(QStringLiteral("Faith Bar")));
    first.setCheckable(true);
    second.setCheckable(true);
    first.setChecked(firstChecked);
    second.setChecked(secondChecked);

    // What the reader is to see: a mark on a checked item, nothing on the others.
    QMenu expected(QStringLiteral("View"));
    // The expected menu makes an item checkable only when it is checked, so an unchecked entry is
    // a plain item with no room for a mark. For example, the row "first checked, second not" gives
    // a checkable, checked Toolbar and a plain Faith Bar.
    for (const auto &[text, checked] : {std::pair{"Toolbar", firstChecked}, std::pair{"Faith Bar", secondChecked}}) {
        QAction *action = expected.addAction(QLatin1String(text));
        action->setCheckable(checked);
        action->setChecked(checked);
    }
    // The size hints must agree before the pictures can be compared pixel for pixel.
    QCOMPARE(menu.sizeHint(), expected.sizeHint());
    QCOMPARE(picture(menu), picture(expected));
}

// The checkable column is the expected outcome. A command item never made checkable stays plain
// after a false mark. It becomes checkable once it is given a true mark, as in the last row.
void tst_DropDownMenu::togglesAreCheckableCheckedOrNot_data()
{
    QTest::addColumn<bool>("toggle");
    QTest::addColumn<QList<bool>>("marks");
    QTest::addColumn<bool>("checkable");
    QTest::newRow("toggle never checked") << true << QList<bool>{} << true;
    QTest::newRow("toggle checked") << true << QList<bool>{true} << true;
    QTest::newRow("toggle checked, then cleared") << true << QList<bool>{true, false} << true;
    QTest::newRow("command item") << false << QList<bool>{} << false;
    QTest::newRow("command item cleared") << false << QList<bool>{false} << false;
    QTest::newRow("command item given a mark") << false << QList<bool>{true} << true;
}

void tst_DropDownMenu::togglesAreCheckableCheckedOrNot()
{
    QFETCH(bool, toggle);
    QFETCH(QList<bool>, marks);
    QFETCH(bool, checkable);

    DropDownMenu menu(QStringLiteral("View"));
    // A plain item placed first puts the item under test at child index 1, so the test checks that
    // it is found by its position among the menu's children.
    menu.addAction(QStringLiteral("Before"));
    MenuItem item(QStringLiteral("item"), menu.addAction(QStringLiteral("Faith Bar")));
    if (toggle)
        item.setCheckable(true);
    for (bool mark : std::as_const(marks))
        item.setChecked(mark);
    // The expected mark is the last one set, or false when none was set. For example, {true,
    // false} gives false.
    const bool checked = !marks.isEmpty() && marks.last();

    QAccessibleInterface *accessibleMenu = QAccessible::queryAccessibleInterface(&menu);
    QVERIFY(accessibleMenu);
    QCOMPARE(accessibleMenu->childCount(), 2);
    QAccessibleInterface *accessible = accessibleMenu->child(1);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Faith Bar"));
    // The accessibility bus has no state for a checkable menu item: a toggle is a check box.
    QCOMPARE(accessible->role(), checkable ? QAccessible::CheckBox : QAccessible::MenuItem);
    QCOMPARE(bool(accessible->state().checkable), checkable);
    QCOMPARE(bool(accessible->state().checked), checked);
    QCOMPARE(item.Checked(), checked);
    QCOMPARE(accessible->parent()->object(), &menu);

    // Pressed by assistive technology, the item is chosen; its handler sets the mark.
    QSignalSpy clicks(&item, &MenuItem::Click);
    QAccessibleActionInterface *actions = accessible->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames().size(), 1);
    // The only action is run by its name. The press must reach MenuItem::Click exactly once yet
    // leave the mark as it was, since the mark is set by the handler, which the test plays by
    // calling setChecked next.
    actions->doAction(actions->actionNames().first());
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(item.Checked(), checked);
    QCOMPARE(bool(accessible->state().checked), checked);
    // After this flip every row's item must be checkable. That includes a plain command item,
    // which setting a mark makes checkable.
    item.setChecked(!checked);
    QCOMPARE(bool(accessible->state().checked), !checked);
    QVERIFY(accessible->state().checkable);
}

AMBERVALE_TEST_MAIN(tst_DropDownMenu)
#include "tst_dropdownmenu.moc"
