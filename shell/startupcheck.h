#ifndef STARTUPCHECK_H
#define STARTUPCHECK_H

#include <QProcessEnvironment>
#include <QString>
#include <QtGlobal>

// Why the reader cannot start here, found before it shows anything, so that a start that
// cannot work says so in one line instead of aborting in Qt or ending in silence in the engine;
// and a start that works says nothing.
class StartupCheck
{
public:
    // Before the application object: with no platform chosen and no display to connect to,
    // Qt would print its plugin list and abort.
    static QString displayProblem(const QProcessEnvironment &environment);
    // Before the engine starts: as root with its sandbox on, the engine ends the whole process
    // while the splash is up, leaving one line in its own log.
    static QString engineProblem(bool root, const QProcessEnvironment &environment);
    // The platforms for Qt to try, in order, where the environment asks for Wayland alone: on
    // a desktop that also has an X display, the reader starts there when Wayland cannot serve
    // it (its plugin, a package of its own, may not be installed), and goes there at once when
    // no Wayland compositor listens (the plugin would say so on stderr before giving up).
    // Empty where Qt's own choice stands.
    static QString platforms(const QProcessEnvironment &environment);
    // For the application object's construction: a display that is named but cannot be reached,
    // or a platform whose plugin is not installed, ends the start with one line and status 1
    // instead of Qt's abort.
    static void watchPlatform();
    // Once the application object is there: what the engine and the toolkit say about GL,
    // which the program leaves out on purpose, stays off stderr; everything else goes there.
    static void keepQuiet();
    // The engine's start-up report stays out of stderr unless QT_LOGGING_RULES asks for it.
    static void quietEngine();
    // One line on stderr and, when `dialog` and a window system is there, a message box.
    static void report(const QString &problem, bool dialog);
};

#endif // STARTUPCHECK_H
