/*
 * Declares MenuBar, which holds the main window's menu entries as public MenuItem pointers, so
 * other code can reach them by their control names. It is a QObject child of the QMenuBar it
 * fills, and it keeps its own copy of the CommandTargets for its handlers. The create functions
 * and click handlers are private, and the constructor alone runs the create functions and connects
 * the handlers.
 */
#ifndef MENUBAR_H
#define MENUBAR_H

#include "commandtargets.h"

#include <QList>
#include <QObject>

class FontSize;
class MenuItem;
class QMenu;
class QMenuBar;
class ViewToggles;

// The main window's menus, created in code in the order they appear, with their commands.
class MenuBar : public QObject
{
    Q_OBJECT

public:
    MenuBar(QMenuBar &bar, const CommandTargets &targets);

    // Each pointer stays null until the constructor's create step fills it.
    MenuItem *mnuFile = nullptr;
    MenuItem *mnuFilePrintPreview = nullptr;
    MenuItem *mnuFilePrint = nullptr;
    MenuItem *mnuFileExit = nullptr;
    MenuItem *mnuEdit = nullptr;
    MenuItem *mnuEditSelectAll = nullptr;
    MenuItem *mnuEditCopy = nullptr;
    MenuItem *mnuView = nullptr;
    MenuItem *mnuViewtoolbar = nullptr;
    MenuItem *mnuViewStatusBar = nullptr;
    MenuItem *mnuOptions = nullptr;
    MenuItem *mnuOptionsFontSize = nullptr;
    // Indexed from 1, like the group it stands for.
    QList<MenuItem *> mnuFontSize;
    MenuItem *mnuFind = nullptr;
    MenuItem *mnuAbout = nullptr;

    MenuItem *fontSizeItem(qint16 index) const;

private:
    MenuItem *addItem(QMenu *menu, const QString &name, const QString &caption);
    MenuItem *addMenu(QMenu *parent, const QString &name, const QString &caption, QMenu **menu);
    void createFileMenu();
    void createEditMenu();
    void createViewMenu();
    void createOptionsMenu();
    void createBarCommands();

    void mnuFilePrintPreview_Click();
    void mnuFilePrint_Click();
    void mnuFileExit_Click();
    void mnuEditSelectAll_Click();
    void mnuEditCopy_Click();
    void mnuFind_Click();
    void mnuAbout_Click();

    QMenuBar &m_bar;
    // Held by value, but the references inside stay valid only while the objects they name exist.
    CommandTargets m_targets;
    ViewToggles *m_toggles = nullptr;
    FontSize *m_fontSize = nullptr;
};

#endif // MENUBAR_H
