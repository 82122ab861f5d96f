/*
 * Speaks for a ChoiceGroup action in a menu. The factory picks a menu among the action's
 * associated objects, and each query then reads the action and that menu live through weak
 * pointers. The box comes from the menu's layout of the action, the focus from the menu's active
 * action, and the one press action triggers the action.
 */
#include "accessiblechoice.h"

#include "choicegroup.h"

#include <QAction>
#include <QMenu>
#include <QWindow>

AccessibleChoice::AccessibleChoice(QMenu *menu, QAction *action)
    : m_menu(menu)
    , m_action(action)
{
}

QAccessibleInterface *AccessibleChoice::create(const QString &, QObject *object)
{
    auto *action = qobject_cast<QAction *>(object);
    if (!action || !qobject_cast<ChoiceGroup *>(action->actionGroup()))
        return nullptr;
    // An action can stand in several widgets; the first menu found is used, and an action in no
    // menu gets no interface.
    const QList<QObject *> owners = action->associatedObjects();
    for (QObject *owner : owners) {
        if (auto *menu = qobject_cast<QMenu *>(owner))
            return new AccessibleChoice(menu, action);
    }
    return nullptr;
}

bool AccessibleChoice::isValid() const
{
    return m_menu && m_action;
}

QObject *AccessibleChoice::object() const
{
    return m_action;
}

QWindow *AccessibleChoice::window() const
{
    // The top-level window's handle; null once the menu is deleted.
    return m_menu ? m_menu->window()->windowHandle() : nullptr;
}

QAccessibleInterface *AccessibleChoice::parent() const
{
    return QAccessible::queryAccessibleInterface(m_menu);
}

QAccessibleInterface *AccessibleChoice::child(int) const
{
    return nullptr;
}

int AccessibleChoice::childCount() const
{
    return 0;
}

int AccessibleChoice::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QAccessibleInterface *AccessibleChoice::childAt(int, int) const
{
    return nullptr;
}

QString AccessibleChoice::text(QAccessible::Text t) const
{
    // Ampersands mark mnemonics in an action's text, so "&Serif" is named "Serif".
    return t == QAccessible::Name ? QString(m_action->text()).remove(QLatin1Char('&')) : QString();
}

void AccessibleChoice::setText(QAccessible::Text, const QString &)
{
}

QRect AccessibleChoice::rect() const
{
    // actionGeometry is in the menu's own coordinates; shifting it by the menu's global origin
    // gives screen coordinates.
    return m_menu->actionGeometry(m_action).translated(m_menu->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role AccessibleChoice::role() const
{
    return QAccessible::RadioButton;
}

QAccessible::State AccessibleChoice::state() const
{
    QAccessible::State state;
    state.invisible = !m_menu->isVisible() || !m_action->isVisible();
    state.focused = m_menu->activeAction() == m_action;
    state.disabled = !m_action->isEnabled();
    state.checkable = true;
    state.checked = m_action->isChecked();
    return state;
}

void *AccessibleChoice::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
}

QStringList AccessibleChoice::actionNames() const
{
    return {pressAction()};
}

// Choosing the item, as a click would.
void AccessibleChoice::doAction(const QString &actionName)
{
    if (actionName == pressAction() && m_action->isEnabled())
        m_action->trigger();
}

QStringList AccessibleChoice::keyBindingsForAction(const QString &) const
{
    return {};
}
