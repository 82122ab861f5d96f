#ifndef DROPDOWNMENU_H
#define DROPDOWNMENU_H

#include <QMenu>

// A drop-down menu of the menu bar. A checkable item that is not checked looks like any other
// item: no empty box is drawn for it, and the room for marks is kept only while a mark is set.
// Assistive technology meets its toggles as check boxes (AccessibleToggle).
class DropDownMenu : public QMenu
{
    Q_OBJECT

public:
    explicit DropDownMenu(const QString &title, QWidget *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
};

#endif // DROPDOWNMENU_H
