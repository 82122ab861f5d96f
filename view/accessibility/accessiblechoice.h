#ifndef ACCESSIBLECHOICE_H
#define ACCESSIBLECHOICE_H

#include <QString>

class QAccessibleInterface;
class QObject;

// A choice of a ChoiceGroup in a menu is met by assistive technology as a radio button.
namespace AccessibleChoice {
// For QAccessible::installFactory.
QAccessibleInterface *create(const QString &className, QObject *object);
}

#endif // ACCESSIBLECHOICE_H
