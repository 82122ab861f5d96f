#ifndef TOOLBARCOMMANDS_H
#define TOOLBARCOMMANDS_H

#include "commandtargets.h"

#include "common/toolbarbutton.h"

#include <QList>
#include <QObject>

// The toolbar's buttons and what a click on each one does.
class ToolbarCommands : public QObject
{
    Q_OBJECT

public:
    explicit ToolbarCommands(const CommandTargets &targets, QObject *parent = nullptr);

    static QList<ToolbarEntry> buttonTable();

    void Toolbar1_ButtonClick(ToolbarButton button);

private:
    CommandTargets m_targets;
};

#endif // TOOLBARCOMMANDS_H
