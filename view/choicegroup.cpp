/*
 * An exclusive action group whose choices are checkable actions; constructing one installs
 * AccessibleChoice's accessibility factory.
 */
#include "choicegroup.h"

#include "accessiblechoice.h"

#include <QAccessible>

ChoiceGroup::ChoiceGroup(QObject *parent)
    : QActionGroup(parent)
{
    setExclusionPolicy(ExclusionPolicy::Exclusive);
    QAccessible::installFactory(AccessibleChoice::create);
}

QAction *ChoiceGroup::addChoice(const QString &text)
{
    QAction *choice = addAction(text);
    choice->setCheckable(true);
    return choice;
}
