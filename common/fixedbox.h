#ifndef FIXEDBOX_H
#define FIXEDBOX_H

class QWidget;

// A top-level window of fixed size that the window manager offers no minimise and no maximise
// for, where it honours the request. On X11 window managers offer both to a tool window of any
// size, but neither to one of the kind that holds a torn-off toolbar; that kind is put first
// in the window's _NET_WM_WINDOW_TYPE, ahead of the toolkit's own, as window managers take the
// first kind they know. Elsewhere it does nothing.
class FixedBox
{
public:
    // Before the window is first shown; the window gets its native handle here.
    static void keepFixed(QWidget *window);
};

#endif // FIXEDBOX_H
