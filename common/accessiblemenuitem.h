#ifndef ACCESSIBLEMENUITEM_H
#define ACCESSIBLEMENUITEM_H

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QAction>
#include <QMenu>
#include <QPointer>

// A checkable item of a menu as assistive technology meets it: a check box or a radio button,
// checked or not. The desktop's accessibility bus has no state for a menu item that can be
// checked, so an unchecked item read as a menu item would sound like a plain command.
class AccessibleMenuItem : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // `role` is QAccessible::CheckBox for a toggle, QAccessible::RadioButton for one choice of
    // a group.
    AccessibleMenuItem(QAction *action, QAccessible::Role role);

    // The interface for `action` as an item of a menu of type `Menu` it stands in, or null where
    // it stands in none.
    template<class Menu>
    static QAccessibleInterface *inMenu(QAction *action, QAccessible::Role role)
    {
        const QList<QObject *> owners = action->associatedObjects();
        for (QObject *owner : owners) {
            if (qobject_cast<Menu *>(owner))
                return new AccessibleMenuItem(action, role);
        }
        return nullptr;
    }

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QMenu *menu() const;

    QPointer<QAction> m_action;
    QAccessible::Role m_role = QAccessible::CheckBox;
};

#endif // ACCESSIBLEMENUITEM_H
