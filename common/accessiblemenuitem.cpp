#include "accessiblemenuitem.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QWindow>

AccessibleMenuItem::AccessibleMenuItem(QAction *action, QAccessible::Role role)
    : m_action(action)
    , m_role(role)
{
}

// An item lives as long as its action, which may stand in a new menu each time one opens (a
// context menu is made afresh each time): the item is in the menu that shows it.
QMenu *AccessibleMenuItem::menu() const
{
    if (!m_action)
        return nullptr;
    QMenu *found = nullptr;
    for (QObject *owner : m_action->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(owner)) {
            if (menu->isVisible())
                return menu;
            if (!found)
                found = menu;
        }
    }
    return found;
}

bool AccessibleMenuItem::isValid() const
{
    return menu();
}

QObject *AccessibleMenuItem::object() const
{
    return m_action;
}

QWindow *AccessibleMenuItem::window() const
{
    QMenu *holder = menu();
    return holder ? holder->window()->windowHandle() : nullptr;
}

QAccessibleInterface *AccessibleMenuItem::parent() const
{
    return QAccessible::queryAccessibleInterface(menu());
}

QAccessibleInterface *AccessibleMenuItem::child(int) const
{
    return nullptr;
}

int AccessibleMenuItem::childCount() const
{
    return 0;
}

int AccessibleMenuItem::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QAccessibleInterface *AccessibleMenuItem::childAt(int, int) const
{
    return nullptr;
}

QString AccessibleMenuItem::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return {};
    // The access key's ampersand is not read out.
    QString name = m_action->text();
    return name.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
}

void AccessibleMenuItem::setText(QAccessible::Text, const QString &)
{
}

QRect AccessibleMenuItem::rect() const
{
    QMenu *holder = menu();
    return holder->actionGeometry(m_action).translated(holder->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role AccessibleMenuItem::role() const
{
    return m_role;
}

QAccessible::State AccessibleMenuItem::state() const
{
    QAccessible::State state;
    QMenu *holder = menu();
    state.invisible = !holder->isVisible() || !m_action->isVisible();
    state.focused = holder->activeAction() == m_action;
    state.disabled = !m_action->isEnabled();
    state.checkable = true;
    state.checked = m_action->isChecked();
    return state;
}

void *AccessibleMenuItem::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
}

QStringList AccessibleMenuItem::actionNames() const
{
    return {m_role == QAccessible::RadioButton ? pressAction() : toggleAction()};
}

// Choosing the item, as a click would: its handler or its group sets the mark.
void AccessibleMenuItem::doAction(const QString &actionName)
{
    if (actionNames().contains(actionName) && m_action->isEnabled())
        m_action->trigger();
}

QStringList AccessibleMenuItem::keyBindingsForAction(const QString &) const
{
    return {};
}
