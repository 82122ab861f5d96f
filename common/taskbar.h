#ifndef TASKBAR_H
#define TASKBAR_H

class QWidget;

// Keeps a top-level window out of the desktop's taskbar where the window manager honours the
// request (the _NET_WM_STATE_SKIP_TASKBAR state on X11). Elsewhere it does nothing.
class Taskbar
{
public:
    // Before the window is first shown; the window gets its native handle here.
    static void keepOut(QWidget *window);
};

#endif // TASKBAR_H
