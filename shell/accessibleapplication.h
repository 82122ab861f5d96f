#ifndef ACCESSIBLEAPPLICATION_H
#define ACCESSIBLEAPPLICATION_H

#include <QAccessibleObject>

// The program as a screen reader meets it: its windows are those on the screen. The toolkit
// would also list windows that are never shown, such as the one the engine's view draws into
// off the screen.
class AccessibleApplication : public QAccessibleApplication
{
public:
    // Before the application object is made, so that no other interface stands for it.
    static void install();

    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *child(int index) const override;
};

#endif // ACCESSIBLEAPPLICATION_H
