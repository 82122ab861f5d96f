#ifndef PROGRAMWINDOW_H
#define PROGRAMWINDOW_H

#include <QIcon>

class QWidget;

// The program's own windows: the splash, the main window, the About box and the message box
// of a run-time error. Only these keep the program running; a dialog goes with the window
// that owns it, and a widget that the engine or the toolkit makes a window of its own counts
// for nothing.
class ProgramWindow
{
public:
    static void mark(QWidget *window);
    static bool isMarked(const QWidget *window);
    // The program icon: the executable's own six images and, for screens with two or three
    // device pixels to a pixel, the same picture at twice and three times its sizes.
    static QIcon icon();
};

#endif // PROGRAMWINDOW_H
