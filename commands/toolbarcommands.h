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
    // The buttons' indexes: their 1-based places in the button table, separators counted. The
    // places no button takes hold separators.
    enum ButtonIndex : qint16 {
        BackButton = 1,
        ForwardButton = 2,
        StartPageButton = 3,
        PrintButton = 6,
        FindButton = 8,
        AboutButton = 10,
        MoreFreeEBooksButton = 12,
        ExitButton = 14,
    };
    static constexpr int TableSize = 14;

    explicit ToolbarCommands(const CommandTargets &targets, QObject *parent = nullptr);

    static QList<ToolbarEntry> buttonTable();

    void Toolbar1_ButtonClick(ToolbarButton button);

private:
    CommandTargets m_targets;
};

#endif // TOOLBARCOMMANDS_H
