/*
 * Sets how the menu bar's drop-down menus draw their items. An unchecked toggle is drawn as a
 * plain item, and room for marks is kept only while some visible item is checked.
 */
#include "dropdownmenu.h"

#include "accessibletoggle.h"
#include "common/accessiblecheckmenu.h"

#include <QAccessible>

#include <QStyleOptionMenuItem>

#include <algorithm>

DropDownMenu::DropDownMenu(const QString &title, QWidget *parent)
    : QMenu(title, parent)
{
    // Both factories are installed from the constructor, so they are in place before any menu is
    // shown.
    QAccessible::installFactory(AccessibleToggle::create);
    QAccessible::installFactory(AccessibleCheckMenu::create);
}

void DropDownMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    if (option->checkType == QStyleOptionMenuItem::NonExclusive && !option->checked)
        option->checkType = QStyleOptionMenuItem::NotCheckable;
    const QList<QAction *> items = actions();
    // For example, Font Size with no size chosen reports no checkable items, so no mark column is
    // reserved.
    option->menuHasCheckableItems = std::any_of(items.cbegin(), items.cend(), [](const QAction *item) {
        return item->isVisible() && item->isChecked();
    });
}
