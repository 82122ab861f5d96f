#ifndef ACCESSIBLECHECKMENU_H
#define ACCESSIBLECHECKMENU_H

#include <QAccessibleWidget>

class QMenu;

// A menu whose items are all toggles or choices, as assistive technology meets it. The
// toolkit's own menu counts only plain menu items among its children: an item met as a check
// box or a radio button has no place in it, and a screen reader passes over an object that has
// no place in its parent. Here every item has its place.
class AccessibleCheckMenu : public QAccessibleWidget
{
public:
    explicit AccessibleCheckMenu(QMenu *menu);

    // For QAccessible::installFactory: a menu with items, every one of them checkable.
    static QAccessibleInterface *create(const QString &className, QObject *object);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *parent() const override;
    QString text(QAccessible::Text t) const override;

private:
    QMenu *menu() const;
};

#endif // ACCESSIBLECHECKMENU_H
