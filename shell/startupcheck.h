#ifndef STARTUPCHECK_H
#define STARTUPCHECK_H

#include <QProcessEnvironment>
#include <QString>
#include <QtGlobal>

// Why the reader cannot start here, found before it shows anything, so that a start that
// cannot work says so in one line instead of aborting in Qt or ending in silence in the engine.
class StartupCheck
{
public:
    // Before the application object: with no platform chosen and no display to connect to,
    // Qt would print its plugin list and abort.
    static QString displayProblem(const QProcessEnvironment &environment);
    // Before the engine starts: as root with its sandbox on, the engine ends the whole process
    // while the splash is up, leaving one line in its own log.
    static QString engineProblem(bool root, const QProcessEnvironment &environment);
    // For the application object's construction: a display that is named but cannot be reached
    // ends the start with one line and status 1 instead of Qt's abort. Returns the handler to
    // put back afterwards.
    static QtMessageHandler watchPlatform();
    // The engine's start-up report stays out of stderr unless QT_LOGGING_RULES asks for it, and
    // Chromium's log keeps to fatal errors unless QTWEBENGINE_CHROMIUM_FLAGS sets a level.
    static void quietEngine();
    // One line on stderr and, when `dialog` and a window system is there, a message box.
    static void report(const QString &problem, bool dialog);
};

#endif // STARTUPCHECK_H
