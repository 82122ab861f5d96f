/*
 * Builds the main window's menus on a given QMenuBar and connects each item's Click to a handler
 * that acts on the CommandTargets. The constructor makes the File, Edit, View and Options menus,
 * then the bar's own Find and About commands, each appending to the bar. Every entry is a MenuItem
 * around the QAction that its menu made, and every menu is a DropDownMenu. The View toggles and
 * Font Size are handed to ViewToggles and FontSize, which receive the items they mark along with
 * the controls they change.
 */
#include "menubar.h"

#include "dropdownmenu.h"
#include "findcommand.h"
#include "fontsize.h"
#include "menuitem.h"
#include "viewtoggles.h"

#include "about/aboutbox.h"
#include "common/guard.h"
#include "view/documentview.h"

#include <QMenu>
#include <QMenuBar>

MenuBar::MenuBar(QMenuBar &bar, const CommandTargets &targets)
    : QObject(&bar)
    , m_bar(bar)
    , m_targets(targets)
{
    setObjectName(QStringLiteral("MenuBar"));
    // Keeps the bar inside the window, so it is not moved to a platform-wide menu bar.
    m_bar.setNativeMenuBar(false);
    // These calls run in the order the entries appear on the bar, since each one appends to it.
    createFileMenu();
    createEditMenu();
    createViewMenu();
    createOptionsMenu();
    createBarCommands();
}

MenuItem *MenuBar::fontSizeItem(qint16 index) const
{
    // Index 1 is Smaller, 2 Medium and 3 Larger; for example, 3 returns mnuFontSize.at(2). Any
    // other index returns null.
    if (index < 1 || index > mnuFontSize.size())
        return nullptr;
    return mnuFontSize.at(index - 1);
}

MenuItem *MenuBar::addItem(QMenu *menu, const QString &name, const QString &caption)
{
    // With a null menu the action goes straight onto the bar, as Find and About do.
    QAction *action = menu ? menu->addAction(caption) : m_bar.addAction(caption);
    return new MenuItem(name, action, this);
}

MenuItem *MenuBar::addMenu(QMenu *parent, const QString &name, const QString &caption, QMenu **menu)
{
    // A submenu is owned by its parent menu and a top-level menu by the bar, so each is destroyed
    // with its owner.
    QWidget *owner = parent ? static_cast<QWidget *>(parent) : &m_bar;
    *menu = new DropDownMenu(caption, owner);
    if (parent)
        parent->addMenu(*menu);
    else
        m_bar.addMenu(*menu);
    (*menu)->setObjectName(name);
    // The item wraps the menu's own action, which is the entry that opens the menu from the bar or
    // from the parent menu.
    return new MenuItem(name, (*menu)->menuAction(), this);
}

void MenuBar::createFileMenu()
{
    QMenu *file = nullptr;
    mnuFile = addMenu(nullptr, QStringLiteral("mnuFile"), tr("File"), &file);
    mnuFilePrintPreview = addItem(file, QStringLiteral("mnuFilePrintPreview"), tr("Print Preview"));
    mnuFilePrint = addItem(file, QStringLiteral("mnuFilePrint"), tr("Print"));
    mnuFileExit = addItem(file, QStringLiteral("mnuFileExit"), tr("E&xit"));
    connect(mnuFilePrintPreview, &MenuItem::Click, this, &MenuBar::mnuFilePrintPreview_Click);
    connect(mnuFilePrint, &MenuItem::Click, this, &MenuBar::mnuFilePrint_Click);
    connect(mnuFileExit, &MenuItem::Click, this, &MenuBar::mnuFileExit_Click);
}

void MenuBar::createEditMenu()
{
    QMenu *edit = nullptr;
    mnuEdit = addMenu(nullptr, QStringLiteral("mnuEdit"), tr("Edit"), &edit);
    mnuEditSelectAll = addItem(edit, QStringLiteral("mnuEditSelectAll"), tr("Select All"));
    mnuEditCopy = addItem(edit, QStringLiteral("mnuEditCopy"), tr("Copy"));
    connect(mnuEditSelectAll, &MenuItem::Click, this, &MenuBar::mnuEditSelectAll_Click);
    connect(mnuEditCopy, &MenuItem::Click, this, &MenuBar::mnuEditCopy_Click);
}

void MenuBar::createViewMenu()
{
    QMenu *view = nullptr;
    mnuView = addMenu(nullptr, QStringLiteral("mnuView"), tr("View"), &view);
    mnuViewtoolbar = addItem(view, QStringLiteral("mnuViewtoolbar"), tr("Toolbar"));
    mnuViewStatusBar = addItem(view, QStringLiteral("mnuViewStatusBar"), tr("Faith Bar"));
    // Both marks are set before ViewToggles receives the items.
    mnuViewtoolbar->setChecked(true);
    mnuViewStatusBar->setChecked(true);
    m_toggles = new ViewToggles(*mnuViewtoolbar, *mnuViewStatusBar, m_targets.toolbar, m_targets.faithBar,
                                m_targets.view, this);
    connect(mnuViewtoolbar, &MenuItem::Click, m_toggles, &ViewToggles::mnuViewtoolbar_Click);
    connect(mnuViewStatusBar, &MenuItem::Click, m_toggles, &ViewToggles::mnuViewStatusBar_Click);
}

void MenuBar::createOptionsMenu()
{
    QMenu *options = nullptr;
    QMenu *fontSize = nullptr;
    mnuOptions = addMenu(nullptr, QStringLiteral("mnuOptions"), tr("Options"), &options);
    mnuOptionsFontSize = addMenu(options, QStringLiteral("mnuOptionsFontSize"), tr("Font Size"), &fontSize);
    const QStringList captions = {tr("Smaller"), tr("Medium"), tr("Larger")};
    for (const QString &caption : captions) {
        // All three items share one object name, like a control array; only their position tells
        // them apart.
        mnuFontSize.append(addItem(fontSize, QStringLiteral("mnuFontSize"), caption));
        mnuFontSize.last()->setCheckable(true);
    }
    m_fontSize = new FontSize(mnuFontSize, m_targets.view, this);
    for (qsizetype i = 0; i < mnuFontSize.size(); ++i) {
        // The index is captured once for each item, so the first item always sends 1 and the third
        // sends 3.
        const auto index = qint16(i + 1);
        connect(mnuFontSize.at(i), &MenuItem::Click, m_fontSize, [this, index] { m_fontSize->mnuFontSize_Click(index); });
    }
}

void MenuBar::createBarCommands()
{
    // These sit on the bar itself and open no menu: a click runs the command at once.
    mnuFind = addItem(nullptr, QStringLiteral("mnuFind"), tr("Find"));
    mnuAbout = addItem(nullptr, QStringLiteral("mnuAbout"), tr("About"));
    connect(mnuFind, &MenuItem::Click, this, &MenuBar::mnuFind_Click);
    connect(mnuAbout, &MenuItem::Click, this, &MenuBar::mnuAbout_Click);
}

void MenuBar::mnuFilePrintPreview_Click()
{
    // Print Preview and Print ask the user first, while Select All and Copy act without asking.
    tolerant({[this] { m_targets.view.ExecWB(DocumentView::PrintPreview, DocumentView::PromptUser); }});
}

// A reader who chooses Print expects to print: the same as the toolbar's Print.
void MenuBar::mnuFilePrint_Click()
{
    tolerant({[this] { m_targets.view.ExecWB(DocumentView::Print, DocumentView::PromptUser); }});
}

void MenuBar::mnuFileExit_Click()
{
    // Exit ends the whole program at once, rather than closing only the main window.
    m_targets.endProgram();
}

void MenuBar::mnuEditSelectAll_Click()
{
    tolerant({[this] { m_targets.view.ExecWB(DocumentView::SelectAll, DocumentView::DontPromptUser); }});
}

void MenuBar::mnuEditCopy_Click()
{
    tolerant({[this] { m_targets.view.ExecWB(DocumentView::Copy, DocumentView::DontPromptUser); }});
}

void MenuBar::mnuFind_Click()
{
    // This shares findInView with the Ctrl+F shortcut, so both focus the view before sending the
    // key.
    findInView(m_targets.view);
}

void MenuBar::mnuAbout_Click()
{
    // Showing the About box runs under reportingFailure, which is given the runtimeError target.
    reportingFailure(m_targets.runtimeError, [this] { m_targets.aboutBox.show(); });
}
