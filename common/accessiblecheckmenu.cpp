/*
 * Presents a QMenu whose items are all checkable to assistive technology, with every action of the
 * menu as a child in the menu's own order. The child methods map indexes, screen points and
 * interfaces to those actions through QAccessible::queryAccessibleInterface. parent and text make
 * the menu answer under the item that opens it and by its title.
 */
#include "accessiblecheckmenu.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>

AccessibleCheckMenu::AccessibleCheckMenu(QMenu *menu)
    : QAccessibleWidget(menu, QAccessible::PopupMenu)
{
}

QAccessibleInterface *AccessibleCheckMenu::create(const QString &, QObject *object)
{
    auto *menu = qobject_cast<QMenu *>(object);
    // A null result declines the object, which happens for anything that is not a QMenu and for an
    // empty menu; one uncheckable, separator or submenu action also declines the whole menu.
    if (!menu || menu->actions().isEmpty())
        return nullptr;
    for (const QAction *action : menu->actions()) {
        if (!action->isCheckable() || action->isSeparator() || action->menu())
            return nullptr;
    }
    return new AccessibleCheckMenu(menu);
}

QMenu *AccessibleCheckMenu::menu() const
{
    return static_cast<QMenu *>(object());
}

int AccessibleCheckMenu::childCount() const
{
    return int(menu()->actions().size());
}

QAccessibleInterface *AccessibleCheckMenu::child(int index) const
{
    const QList<QAction *> actions = menu()->actions();
    return index >= 0 && index < actions.size() ? QAccessible::queryAccessibleInterface(actions.at(index)) : nullptr;
}

int AccessibleCheckMenu::indexOfChild(const QAccessibleInterface *child) const
{
    return child ? int(menu()->actions().indexOf(qobject_cast<QAction *>(child->object()))) : -1;
}

QAccessibleInterface *AccessibleCheckMenu::childAt(int x, int y) const
{
    // x and y are global screen coordinates, so they are mapped into the menu before the hit test.
    QAction *action = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
    return action ? QAccessible::queryAccessibleInterface(action) : nullptr;
}

// The item that opens the menu, in the menu or menu bar it stands in, as the toolkit's own
// menus have it.
QAccessibleInterface *AccessibleCheckMenu::parent() const
{
    QAction *opener = menu()->menuAction();
    const QList<QObject *> owners = opener ? opener->associatedObjects() : QList<QObject *>();
    for (QObject *owner : owners) {
        // The menu itself and owners that are not widgets are passed over; each widget holding the
        // opener is searched for the child whose object is the opener.
        if (owner == menu() || !owner->isWidgetType())
            continue;
        QAccessibleInterface *holder = QAccessible::queryAccessibleInterface(owner);
        for (int i = 0; holder && i < holder->childCount(); ++i) {
            QAccessibleInterface *item = holder->child(i);
            if (item && item->object() == opener)
                return item;
        }
    }
    return QAccessibleWidget::parent();
}

QString AccessibleCheckMenu::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return QAccessibleWidget::text(t);
    QString name = menu()->title();
    // The access-key ampersand is dropped, so a title such as "&View" reads as "View".
    return name.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
}
