#include "keyboardmenubar.h"

#include <QStyleOptionMenuItem>

KeyboardMenuBar::KeyboardMenuBar(QWidget *parent)
    : QMenuBar(parent)
{
}

void KeyboardMenuBar::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenuBar::initStyleOption(option, action);
    // The bar has the keyboard only in its keyboard mode; a mouse over it leaves it where it is.
    if (hasFocus() && (option->state & QStyle::State_Selected))
        option->state |= QStyle::State_Sunken;
}
