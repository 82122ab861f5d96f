#ifndef FORM1LAYOUT_H
#define FORM1LAYOUT_H

// The main window's layout as stored with it, in twips: the client area below the menu bar,
// the bars docked in it, and the document view's place and size until the first resize.
namespace Form1Layout {
constexpr int clientLeft = 1740;
constexpr int clientTop = 2055;
constexpr int clientWidth = 8385;
constexpr int clientHeight = 5055;
constexpr int toolbarHeight = 660;
constexpr int statusBarHeight = 255;
constexpr int statusBarTop = clientHeight - statusBarHeight;
constexpr int viewLeft = 120;
constexpr int viewTop = 720;
constexpr int viewWidth = 8175;
constexpr int viewHeight = 3855;
// From the first resize on, the view is the window's outer size less these.
constexpr int viewWidthMargin = 300;
constexpr int viewHeightMargin = 1700;
} // namespace Form1Layout

#endif // FORM1LAYOUT_H
