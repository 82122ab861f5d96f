/*
 * Answers the accessibility factory for checkable actions that open no submenu, giving them the
 * check-box role; anything else returns null.
 */
#include "accessibletoggle.h"

#include "dropdownmenu.h"
#include "common/accessiblemenuitem.h"

#include <QAction>

QAccessibleInterface *AccessibleToggle::create(const QString &, QObject *object)
{
    auto *action = qobject_cast<QAction *>(object);
    if (!action || !action->isCheckable() || action->menu())
        return nullptr;
    return AccessibleMenuItem::inMenu<DropDownMenu>(action, QAccessible::CheckBox);
}
