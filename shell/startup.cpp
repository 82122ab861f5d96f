#include "startup.h"

#include "accessibleapplication.h"
#include "desktopplatform.h"
#include "engineswitches.h"
#include "hypertextbridge.h"
#include "lifetime.h"
#include "runtimefolderfallback.h"
#include "sessionbus.h"
#include "splash.h"
#include "startupcheck.h"
#include "warmup.h"

#include "common/memorysetup.h"
#include "view/book/resscheme.h"
#include "view/book/startpage.h"

#include <QApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QSettings>
#include <QTimer>

#include <cstdlib>
#include <optional>

#include <unistd.h>

namespace {

// Set before the application object. In software the book is drawn in the view's first frame,
// on screens of any depth, and no shader is compiled. On X11 the toolkit would still load the GL
// driver and make a context for the engine to share while the application object is made: some
// 100 ms before the splash can show and 13 MB that nothing draws with, so it is given no GL at
// all. Where GL is used after all (another display server, the GL path) the driver would make
// its shader cache: only the driver's own switch keeps that off the disk.
void setUpRendering(Rendering rendering)
{
    qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    if (rendering == Rendering::Software) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        qputenv("QT_XCB_GL_INTEGRATION", "none");
        return;
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
}

} // namespace

int runProgram(int &argc, char **argv, const std::function<void(DesktopPlatform &)> &started, Rendering rendering)
{
    // What the program hands on to the commands it starts: its own switches below stay inside.
    const auto environment = QProcessEnvironment::systemEnvironment();
    MemorySetup::returnLargeBlocksAtOnce();
    ResScheme::registerScheme();
    setUpRendering(rendering);
    // On Linux the engine hides the page from screen readers unless asked; the book is the
    // program, so a screen reader must reach it.
    qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    // The toolkit asks the desktop once, as it starts, whether assistive technology is wanted,
    // and never again: a screen reader turned on while the program runs would find nothing of
    // it. As a GTK program is, it is always there for one on the desktop's accessibility bus.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    AccessibleApplication::install();
    if (const QString problem = StartupCheck::displayProblem(environment); !problem.isEmpty()) {
        StartupCheck::report(problem, false);
        return EXIT_FAILURE;
    }
    if (const QString platforms = StartupCheck::platforms(environment); !platforms.isEmpty())
        qputenv("QT_QPA_PLATFORM", platforms.toLocal8Bit());
    StartupCheck::quietEngine();
    EngineSwitches::takeOver();
    SessionBus::keepFromLaunching();
    StartupCheck::watchPlatform();
    // The program takes no arguments: Qt and the engine see its name only, so that nothing on
    // the command line (a style, a platform plugin, an engine debugging port) changes it.
    char *name = argc > 0 && argv[0] ? argv[0] : const_cast<char *>("ambervale");
    char *nameOnly[] = { name, nullptr };
    int nameCount = 1;
    std::optional<RuntimeFolderFallback> runtimeFolderFallback(std::in_place);
    QApplication app(nameCount, nameOnly);
    runtimeFolderFallback.reset();
    StartupCheck::keepQuiet();
    if (const QString problem = StartupCheck::engineProblem(::geteuid() == 0, environment); !problem.isEmpty()) {
        StartupCheck::report(problem, true);
        return EXIT_FAILURE;
    }
    // Qt's own dialogs (the file chooser behind printing to a file) remember their last folder
    // in a settings file; the program keeps nothing, so those settings go nowhere.
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        for (const auto scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, QStringLiteral("/dev/null"));
    }
    app.setQuitOnLastWindowClosed(false);
    HypertextBridge hypertext;

    Lifetime lifetime;
    // Not quit(): that asks every window to close first and gives up while any stays visible.
    QObject::connect(&lifetime, &Lifetime::ended, &app, [] { QCoreApplication::exit(0); });

    DesktopPlatform platform(environment);
    WarmUp warmUp;
    auto *splash = new Splash(platform, &warmUp);
    splash->show();
    // The book is laid out once the splash has been painted, not before: a window manager may
    // take a while to map the splash.
    QObject::connect(splash, &Splash::shown, &warmUp, [&] {
        warmUp.start(StartPage::address(platform.executablePath()));
    }, Qt::QueuedConnection);
    if (started)
        started(platform);
    const int exitCode = app.exec();

    // File > Exit only hides the windows. Those that own themselves (the main window, the
    // About box) go now, while the engine still runs: a page must not outlive it.
    QList<QPointer<QWidget>> ownWindows;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (!window->parentWidget() && window->testAttribute(Qt::WA_DeleteOnClose))
            ownWindows.append(window);
    }
    for (const QPointer<QWidget> &window : std::as_const(ownWindows))
        delete window.data();
    return exitCode;
}
