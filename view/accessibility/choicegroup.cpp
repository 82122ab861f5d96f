/*
 * Builds an exclusive action group of checkable choices, installing the factories that let
 * assistive technology read those choices as radio buttons.
 */
#include "choicegroup.h"

#include "view/accessibility/accessiblechoice.h"
#include "common/accessiblecheckmenu.h"

#include <QAccessible>

ChoiceGroup::ChoiceGroup(QObject *parent)
    : QActionGroup(parent)
{
    setExclusionPolicy(ExclusionPolicy::Exclusive);
    QAccessible::installFactory(AccessibleChoice::create);
    QAccessible::installFactory(AccessibleCheckMenu::create);
}

QAction *ChoiceGroup::addChoice(const QString &text)
{
    QAction *choice = addAction(text);
    choice->setCheckable(true);
    return choice;
}
