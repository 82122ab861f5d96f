#include "fixedbox.h"

#include "windowatoms.h"

// The toolkit's kinds stay behind it, for window managers that know no toolbars.
void FixedBox::keepFixed(QWidget *window)
{
    WindowAtoms::add(window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_TOOLBAR", WindowAtoms::First);
}
