#include "taskbar.h"

#include "windowatoms.h"

// The toolkit adds its own states to what it finds on the window when it maps it.
void Taskbar::keepOut(QWidget *window)
{
    WindowAtoms::add(window, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", WindowAtoms::Last);
}
