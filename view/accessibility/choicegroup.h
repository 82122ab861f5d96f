#ifndef CHOICEGROUP_H
#define CHOICEGROUP_H

#include <QActionGroup>

// Checkable actions of which exactly one is checked. In a menu, assistive technology reads each
// as a radio button of that menu, so that it tells which one is chosen and that the others
// are choices too: read as plain menu items, the unchecked ones would sound like commands.
class ChoiceGroup : public QActionGroup
{
    Q_OBJECT

public:
    explicit ChoiceGroup(QObject *parent = nullptr);

    QAction *addChoice(const QString &text);
};

#endif // CHOICEGROUP_H
