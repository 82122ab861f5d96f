#ifndef KEYBOARDMENUBAR_H
#define KEYBOARDMENUBAR_H

#include <QMenuBar>

// The window's menu bar. Alt gives it the keyboard, and so does F10, which also opens its first
// menu; the arrow keys move from item to item. The toolkit's style marks an item only while its
// menu is open: the item that has the keyboard is drawn as chosen, as an open menu's item is.
class KeyboardMenuBar : public QMenuBar
{
    Q_OBJECT

public:
    explicit KeyboardMenuBar(QWidget *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Takes the keyboard as Alt alone gives it, and opens the first menu on its first item: the
    // arrow keys then go on from menu to menu, and to an item that opens no menu. The toolkit
    // has no call for its keyboard mode; its own Alt handling is given an Alt key here.
    void openFirstMenu();
};

#endif // KEYBOARDMENUBAR_H
