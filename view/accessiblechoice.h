/*
 * Declares what a screen reader meets for a ChoiceGroup choice in a menu: a radio button it can
 * read and press. The base interface is joined with the action interface, create is the factory
 * that builds it, and interface_cast hands out only the action part.
 */
#ifndef ACCESSIBLECHOICE_H
#define ACCESSIBLECHOICE_H

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPointer>

class QAction;
class QMenu;

// A choice of a ChoiceGroup in a menu as assistive technology meets it: a radio button of the
// menu, checked or not.
class AccessibleChoice : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The factory constructs it only with an action and a menu that action is in.
    AccessibleChoice(QMenu *menu, QAction *action);

    // For QAccessible::installFactory.
    static QAccessibleInterface *create(const QString &className, QObject *object);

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
    // Weak pointers: isValid turns false once either the menu or the action is deleted.
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
};

#endif // ACCESSIBLECHOICE_H
