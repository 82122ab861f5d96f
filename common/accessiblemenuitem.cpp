#include "accessiblemenuitem.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QWindow>

AccessibleMenuItem::AccessibleMenuItem(QMenu *menu, QAction *action, QAccessible::Role role)
    : m_menu(menu)
    , m_action(action)
    , m_role(role)
{
}

bool AccessibleMenuItem::isValid() const
{
    return m_menu && m_action;
}

QObject *AccessibleMenuItem::object() const
{
    return m_action;
}

QWindow *AccessibleMenuItem::window() const
{
    return m_menu ? m_menu->window()->windowHandle() : nullptr;
}

QAccessibleInterface *AccessibleMenuItem::parent() const
{
    return QAccessible::queryAccessibleInterface(m_menu);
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
    const QRect item = m_menu->actionGeometry(m_action);
    return item.translated(m_menu->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role AccessibleMenuItem::role() const
{
    return m_role;
}

QAccessible::State AccessibleMenuItem::state() const
{
    QAccessible::State state;
    state.invisible = !m_menu->isVisible() || !m_action->isVisible();
    state.focused = m_menu->activeAction() == m_action;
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
