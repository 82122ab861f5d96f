#include "accessibletoggle.h"

#include "dropdownmenu.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QWindow>

AccessibleToggle::AccessibleToggle(QMenu *menu, QAction *action)
    : m_menu(menu)
    , m_action(action)
{
}

QAccessibleInterface *AccessibleToggle::create(const QString &, QObject *object)
{
    auto *action = qobject_cast<QAction *>(object);
    if (!action || !action->isCheckable() || action->menu())
        return nullptr;
    const QList<QObject *> owners = action->associatedObjects();
    for (QObject *owner : owners) {
        if (auto *menu = qobject_cast<DropDownMenu *>(owner))
            return new AccessibleToggle(menu, action);
    }
    return nullptr;
}

bool AccessibleToggle::isValid() const
{
    return m_menu && m_action;
}

QObject *AccessibleToggle::object() const
{
    return m_action;
}

QWindow *AccessibleToggle::window() const
{
    return m_menu ? m_menu->window()->windowHandle() : nullptr;
}

QAccessibleInterface *AccessibleToggle::parent() const
{
    return QAccessible::queryAccessibleInterface(m_menu);
}

QAccessibleInterface *AccessibleToggle::child(int) const
{
    return nullptr;
}

int AccessibleToggle::childCount() const
{
    return 0;
}

int AccessibleToggle::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QAccessibleInterface *AccessibleToggle::childAt(int, int) const
{
    return nullptr;
}

QString AccessibleToggle::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return {};
    // The access key's ampersand is not read out.
    QString name = m_action->text();
    return name.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
}

void AccessibleToggle::setText(QAccessible::Text, const QString &)
{
}

QRect AccessibleToggle::rect() const
{
    const QRect item = m_menu->actionGeometry(m_action);
    return item.translated(m_menu->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role AccessibleToggle::role() const
{
    return QAccessible::CheckBox;
}

QAccessible::State AccessibleToggle::state() const
{
    QAccessible::State state;
    state.invisible = !m_menu->isVisible() || !m_action->isVisible();
    state.focused = m_menu->activeAction() == m_action;
    state.disabled = !m_action->isEnabled();
    state.checkable = true;
    state.checked = m_action->isChecked();
    return state;
}

void *AccessibleToggle::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
}

QStringList AccessibleToggle::actionNames() const
{
    return {toggleAction()};
}

// Choosing the item, as a click would: its handler sets the mark.
void AccessibleToggle::doAction(const QString &actionName)
{
    if (actionName == toggleAction() && m_action->isEnabled())
        m_action->trigger();
}

QStringList AccessibleToggle::keyBindingsForAction(const QString &) const
{
    return {};
}
