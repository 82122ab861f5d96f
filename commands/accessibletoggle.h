#ifndef ACCESSIBLETOGGLE_H
#define ACCESSIBLETOGGLE_H

#include <QString>

class QAccessibleInterface;
class QObject;

// A toggle of a drop-down menu is met by assistive technology as a check box.
namespace AccessibleToggle {
// For QAccessible::installFactory.
QAccessibleInterface *create(const QString &className, QObject *object);
}

#endif // ACCESSIBLETOGGLE_H
