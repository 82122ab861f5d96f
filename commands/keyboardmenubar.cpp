#include "keyboardmenubar.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QStyleOptionMenuItem>

KeyboardMenuBar::KeyboardMenuBar(QWidget *parent)
    : QMenuBar(parent)
{
    // F10 opens the first menu on its first item, as on the desktop's own programs: the
    // keyboard's way into the menus that a screen reader's users know, and one that reads the
    // menu as it opens.
    auto *firstMenu = new QShortcut(QKeySequence(Qt::Key_F10), this);
    firstMenu->setObjectName(QStringLiteral("firstMenuShortcut"));
    firstMenu->setContext(Qt::WindowShortcut);
    connect(firstMenu, &QShortcut::activated, this, &KeyboardMenuBar::openFirstMenu);
}

void KeyboardMenuBar::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenuBar::initStyleOption(option, action);
    // The bar has the keyboard only in its keyboard mode; a mouse over it leaves it where it is.
    if (hasFocus() && (option->state & QStyle::State_Selected))
        option->state |= QStyle::State_Sunken;
}

void KeyboardMenuBar::openFirstMenu()
{
    // The toolkit's Alt turns the keyboard mode over: a bar that has the keyboard keeps it.
    if (!hasFocus()) {
        // An Alt key's event tells of Alt as it was before the key.
        QKeyEvent altPressed(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
        eventFilter(window(), &altPressed);
        QKeyEvent altReleased(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        eventFilter(window(), &altReleased);
    }
    const QList<QAction *> all = actions();
    if (all.isEmpty())
        return;
    // Where the style gives Alt nothing, the menu opens all the same.
    if (activeAction() != all.constFirst())
        setActiveAction(all.constFirst());
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    keyPressEvent(&down);
}

void KeyboardMenuBar::focusOutEvent(QFocusEvent *event)
{
    QMenuBar::focusOutEvent(event);
    // Moved onto an item that opens no menu, the toolkit's bar goes on as if a menu were open
    // and keeps its keyboard mode when a click takes the keyboard elsewhere: the next Alt would
    // only end it. The bar lets go as Escape would.
    if (event->reason() != Qt::PopupFocusReason && !QApplication::activePopupWidget() && activeAction()) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        keyPressEvent(&escape);
    }
}
