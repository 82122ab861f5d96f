#include "startupcheck.h"

#include "runtimefolderfallback.h"

#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QRegularExpression>

#include <algorithm>

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

namespace {

// On X11 the toolkit says at every start that it found no GL, and the engine says as much as
// "No suitable graphics backend found": the program leaves GL out on purpose.
bool saysOnlyThatThereIsNoGl(const QString &message)
{
    return message == u"QXcbIntegration: Cannot create platform OpenGL context, neither GLX nor EGL are enabled"
            || message.trimmed() == u"No suitable graphics backend found";
}

void print(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

QStringList platformNames(const QString &platforms)
{
    QStringList names;
    for (const QString &platform : platforms.split(u';', Qt::SkipEmptyParts))
        names.append(platform.section(u':', 0, 0).trimmed());
    return names;
}

bool isWayland(const QString &platform)
{
    return platform.startsWith(QLatin1String("wayland"));
}

// Where the Wayland plugin connects, as libwayland-client finds it.
bool hasWaylandCompositor(const QProcessEnvironment &environment)
{
    if (!environment.value(QStringLiteral("WAYLAND_SOCKET")).isEmpty())
        return true;
    QString socket = environment.value(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    if (!socket.startsWith(u'/')) {
        const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
        if (runtime.isEmpty())
            return false;
        socket = runtime + u'/' + socket;
    }
    struct stat status {};
    return ::stat(QFile::encodeName(socket).constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// Qt's last words name the platform plugins that are installed: where none of those asked for
// is among them, it is the plugin that is missing, not the display.
QString missingPlatform(const QString &fatalMessage)
{
    const QRegularExpression installedList(QStringLiteral("Available platform plugins are: ([^\\n]*)"));
    const QRegularExpressionMatch found = installedList.match(fatalMessage);
    const QStringList asked = platformNames(qEnvironmentVariable("QT_QPA_PLATFORM"));
    if (!found.hasMatch() || asked.isEmpty())
        return {};
    QString list = found.captured(1).trimmed();
    if (list.endsWith(u'.'))
        list.chop(1);
    const QStringList installed = list.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    for (const QString &name : asked) {
        if (installed.contains(name, Qt::CaseInsensitive))
            return {};
    }
    return asked.first();
}

// Qt says so for every platform plugin it tries and does not find, also where the next one
// then starts; where none starts, the program's own line names the missing plugin.
bool saysThatAPluginToTryIsMissing(const QMessageLogContext &context, const QString &message)
{
    return qstrcmp(context.category, "qt.qpa.plugin") == 0 && message.startsWith(u"Could not find the Qt platform plugin");
}

void endOnPlatformFailure(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if ((type == QtWarningMsg && (saysOnlyThatThereIsNoGl(message) || saysThatAPluginToTryIsMissing(context, message)))
        || ((type == QtWarningMsg || type == QtCriticalMsg) && RuntimeFolderFallback::isAboutTheFallback(message)))
        return;
    if (type != QtFatalMsg) {
        print(type, context, message);
        return;
    }
    if (const QString missing = missingPlatform(message); !missing.isEmpty()) {
        const QString package = isWayland(missing) ? QStringLiteral(" (Debian package qt6-wayland)") : QString();
        StartupCheck::report(QStringLiteral("Ambervale cannot open its window: the Qt platform plugin \"%1\" is not "
                                            "installed%2.").arg(missing, package),
                             false);
        std::_Exit(EXIT_FAILURE);
    }
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
    StartupCheck::report(QStringLiteral("The display \"%1\" could not be opened. Start Ambervale from "
                                        "a desktop session.").arg(display),
                         false);
    std::_Exit(EXIT_FAILURE);
}

void leaveOutWhatIsNoNews(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && saysOnlyThatThereIsNoGl(message))
        return;
    print(type, context, message);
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

// The engine's switches are the program's own: only the sandbox's variable reaches it.
QString StartupCheck::engineProblem(bool root, const QProcessEnvironment &environment)
{
    if (!root || environment.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")))
        return {};
    return QStringLiteral("Ambervale cannot run as root: its web engine does not start its "
                          "sandbox for the root user. Start Ambervale as an ordinary user.");
}

QString StartupCheck::platforms(const QProcessEnvironment &environment)
{
    const QString asked = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    const QStringList names = platformNames(asked);
    if (environment.value(QStringLiteral("DISPLAY")).isEmpty() || names.isEmpty()
        || !std::all_of(names.cbegin(), names.cend(), isWayland))
        return {};
    if (!hasWaylandCompositor(environment))
        return QStringLiteral("xcb");
    return asked + QStringLiteral(";xcb");
}

void StartupCheck::watchPlatform()
{
    qInstallMessageHandler(endOnPlatformFailure);
}

void StartupCheck::keepQuiet()
{
    qInstallMessageHandler(leaveOutWhatIsNoNews);
}

void StartupCheck::quietEngine()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.debug=false\n"
                                                    "qt.webenginecontext.info=false"));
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
