#ifndef COMMANDTARGETS_H
#define COMMANDTARGETS_H

#include <QString>

#include <functional>

class AboutBox;
class DocumentView;
class QWidget;

// What the commands act on: the main window's controls and the program around them, handed
// in by the window that owns them. The commands know nothing of that window itself.
struct CommandTargets
{
    DocumentView &view;
    QWidget &toolbar;
    QWidget &faithBar;
    AboutBox &aboutBox;
    std::function<QString()> executablePath;
    // The main window only; the program ends by itself once no window remains.
    std::function<void()> closeWindow;
    // The whole program, at once.
    std::function<void()> endProgram;
    std::function<void(const QString &)> runtimeError;
};

#endif // COMMANDTARGETS_H
