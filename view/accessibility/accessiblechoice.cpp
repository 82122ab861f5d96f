/*
 * Gives an action of a ChoiceGroup the radio-button role through AccessibleMenuItem's menu
 * interface; any other object gets none.
 */
#include "accessiblechoice.h"

#include "view/accessibility/choicegroup.h"
#include "common/accessiblemenuitem.h"

#include <QAction>

QAccessibleInterface *AccessibleChoice::create(const QString &, QObject *object)
{
    auto *action = qobject_cast<QAction *>(object);
    // Returning null lets the next installed factory, or Qt's own, answer for the object.
    if (!action || !qobject_cast<ChoiceGroup *>(action->actionGroup()))
        return nullptr;
    return AccessibleMenuItem::inMenu<QMenu>(action, QAccessible::RadioButton);
}
