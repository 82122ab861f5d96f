#include "startupcheck.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace {

// On X11 the toolkit says at every start that it found no GL, which the program leaves out on
// purpose. (The engine's helper says as much as "No suitable graphics backend found", on every
// platform, from a process of its own that this handler does not reach.)
bool saysOnlyThatThereIsNoGl(const QString &message)
{
    return message == u"QXcbIntegration: Cannot create platform OpenGL context, neither GLX nor EGL are enabled";
}

void endOnPlatformFailure(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && saysOnlyThatThereIsNoGl(message))
        return;
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        return;
    }
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
    StartupCheck::report(QStringLiteral("The display \"%1\" could not be opened. Start Ambervale from "
                                        "a desktop session.").arg(display),
                         false);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

QString StartupCheck::displayProblem(const QProcessEnvironment &environment)
{
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!environment.value(QLatin1String(name)).isEmpty())
            return {};
    }
    return QStringLiteral("No display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is "
                          "set. Start Ambervale from a desktop session.");
}

QString StartupCheck::engineProblem(bool root, const QProcessEnvironment &environment)
{
    const QStringList flags = environment.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"))
                                  .split(u' ', Qt::SkipEmptyParts);
    if (!root || environment.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"))
        || flags.contains(QStringLiteral("--no-sandbox")))
        return {};
    return QStringLiteral("Ambervale cannot run as root: its web engine does not start its "
                          "sandbox for the root user. Start Ambervale as an ordinary user.");
}

QtMessageHandler StartupCheck::watchPlatform()
{
    return qInstallMessageHandler(endOnPlatformFailure);
}

void StartupCheck::quietEngine()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.debug=false\n"
                                                    "qt.webenginecontext.info=false"));
    // Chromium logs errors it recovers from (a GPU channel that takes a second try) on ordinary
    // starts; only its fatal ones reach stderr. A log level the user chose stays.
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--log-level"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --log-level=3").trimmed());
}

void StartupCheck::report(const QString &problem, bool dialog)
{
    std::fprintf(stderr, "ambervale: %s\n", qPrintable(problem));
    if (!dialog)
        return;
    // Without a screen a message box would wait for a click that cannot come.
    const QString platform = QGuiApplication::platformName();
    if (platform != u"offscreen" && platform != u"minimal")
        QMessageBox::critical(nullptr, QStringLiteral("Ambervale"), problem);
}
