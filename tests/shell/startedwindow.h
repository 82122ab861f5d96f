#ifndef STARTEDWINDOW_H
#define STARTEDWINDOW_H

#include "shell/form1.h"
#include "view/webbrowser.h"

#include <QApplication>
#include <QSignalSpy>

// The main window of the program started as main() starts it: the splash first, then the
// window with the book.
namespace StartedWindow {

inline Form1 *shown()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *form = qobject_cast<Form1 *>(window); form && form->isVisible())
            return form;
    }
    return nullptr;
}

// Waits for the main window and for the book in its view: the view, or null when either does
// not come.
inline WebBrowser *bookView()
{
    QSignalSpy windows(qApp, &QGuiApplication::focusWindowChanged);
    while (!shown()) {
        if (!windows.wait(15000))
            return nullptr;
    }
    auto *view = qobject_cast<WebBrowser *>(shown()->WebBrowser1());
    if (!view)
        return nullptr;
    QSignalSpy loaded(view, &WebBrowser::loadFinished);
    if (view->url().isEmpty() && !loaded.wait(30000))
        return nullptr;
    return view;
}

} // namespace StartedWindow

#endif // STARTEDWINDOW_H
