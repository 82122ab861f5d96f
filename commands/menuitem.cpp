/*
 * Wraps a QAction so that choosing it raises Click without moving the mark, which lives in
 * m_checked and is pushed to the action by setChecked and setCheckable.
 */
#include "menuitem.h"

#include <QAction>

MenuItem::MenuItem(const QString &name, QAction *action, QObject *parent)
    : QObject(parent)
    , m_action(action)
{
    setObjectName(name);
    m_action->setObjectName(name);
    connect(m_action, &QAction::triggered, this, [this] {
        // Undo the toolkit's own toggle before the handler looks at the mark.
        m_action->setChecked(m_checked);
        Q_EMIT Click();
    });
}

QString MenuItem::Caption() const
{
    return m_action->text();
}

void MenuItem::setChecked(bool checked)
{
    m_checked = checked;
    if (checked)
        m_action->setCheckable(true);
    m_action->setChecked(checked);
}

void MenuItem::setCheckable(bool checkable)
{
    // A marked item stays checkable even when asked not to be, so its shown mark cannot vanish.
    m_action->setCheckable(checkable || m_checked);
    m_action->setChecked(m_checked);
}
