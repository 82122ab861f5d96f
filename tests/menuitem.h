#ifndef MENUITEM_H
#define MENUITEM_H

#include <QAction>
#include <QMenu>

#include <algorithm>

// The item of `menu` named `name`, or null. The view's commands are shared, not the menu's own
// children, so they are looked for among the menu's items.
inline QAction *menuItem(const QMenu *menu, QStringView name)
{
    const QList<QAction *> items = menu->actions();
    const auto found = std::find_if(items.cbegin(), items.cend(),
                                    [name](const QAction *item) { return item->objectName() == name; });
    return found == items.cend() ? nullptr : *found;
}

#endif // MENUITEM_H
