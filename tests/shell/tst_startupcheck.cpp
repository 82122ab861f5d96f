/*
 * Tests the start-up checks. Each check reads an environment passed in, not the process's own, and
 * decides one of three things: whether there is a display to open, whether the web engine will
 * refuse to run as root, and which platform list to use when Wayland is asked for. Most tests
 * build that environment from "NAME=value" strings. The platform test also needs a real runtime
 * folder, so a temporary one gets a bound Unix socket and a plain file. The last test starts the
 * built program with a trimmed environment and reads the final line of its standard error.
 */
#include "testmain.h"

#include "shell/startupcheck.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class tst_StartupCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayProblem_data();
    void displayProblem();
    void engineProblem_data();
    void engineProblem();
    void platforms_data();
    void platforms();
    void quietEngineSilencesOnlyTheEngineReport();
    void programThatCannotStartSaysWhy_data();
    void programThatCannotStartSaysWhy();
};

// Splits each string at its first '=', so a value may itself hold '='. "DISPLAY=" sets DISPLAY to
// an empty string, which is not the same as leaving it out. A later string with the same name
// replaces an earlier one.
static QProcessEnvironment environment(const QStringList &assignments)
{
    QProcessEnvironment out;
    for (const QString &assignment : assignments) {
        const qsizetype equals = assignment.indexOf(u'=');
        out.insert(assignment.left(equals), assignment.mid(equals + 1));
    }
    return out;
}

// Only missing or empty display variables count as a problem. Choosing a platform such as
// offscreen is enough by itself.
void tst_StartupCheck::displayProblem_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<bool>("problem");
    QTest::newRow("nothing set") << QStringList{} << true;
    QTest::newRow("both displays empty") << QStringList{"DISPLAY=", "WAYLAND_DISPLAY="} << true;
    QTest::newRow("X display") << QStringList{"DISPLAY=:0"} << false;
    QTest::newRow("Wayland display") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << false;
    QTest::newRow("platform chosen, no display") << QStringList{"QT_QPA_PLATFORM=offscreen"} << false;
}

void tst_StartupCheck::displayProblem()
{
    QFETCH(QStringList, variables);
    QFETCH(bool, problem);
    const QString message = StartupCheck::displayProblem(environment(variables));
    // An empty message means no problem. Any message must be one line, since the program prints it
    // as one line of its error output.
    QCOMPARE(!message.isEmpty(), problem);
    QVERIFY(!message.contains(u'\n'));
}

void tst_StartupCheck::engineProblem_data()
{
    QTest::addColumn<bool>("root");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<bool>("problem");
    // The root flag alone decides whether the sandbox matters at all.
    QTest::newRow("user") << false << QStringList{} << false;
    QTest::newRow("root, sandbox on") << true << QStringList{"DISPLAY=:0"} << true;
    QTest::newRow("root, sandbox switched off") << true << QStringList{"QTWEBENGINE_DISABLE_SANDBOX=1"} << false;
    // The engine asks only whether the variable is there.
    QTest::newRow("root, switch set empty") << true << QStringList{"QTWEBENGINE_DISABLE_SANDBOX="} << false;
    // The engine's switches are the program's own: a user's switch does not reach it.
    QTest::newRow("root, engine switch among others")
        << true << QStringList{"QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox"} << true;
}

void tst_StartupCheck::engineProblem()
{
    QFETCH(bool, root);
    QFETCH(QStringList, variables);
    QFETCH(bool, problem);
    // Root is passed in rather than read from the process, so the root rows run under any user.
    const QString message = StartupCheck::engineProblem(root, environment(variables));
    QCOMPARE(!message.isEmpty(), problem);
    QVERIFY(!message.contains(u'\n'));
}

// The expected value is the platform list the check sets, its entries separated by ';' in the
// order they are tried; an empty string leaves the request as it is. The rows rewrite the request
// only when QT_QPA_PLATFORM names only a Wayland platform and DISPLAY is set. The Wayland entry,
// with its arguments, then stays first if its socket exists; otherwise xcb is chosen alone.
void tst_StartupCheck::platforms_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("platforms");
    // @RUNTIME@ is a runtime folder where a compositor listens on the socket "wayland-0" and
    // "wayland-1" is a plain file.
    QTest::newRow("nothing asked") << QStringList{"DISPLAY=:0"} << "";
    QTest::newRow("X11 asked") << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=:0"} << "";
    QTest::newRow("Wayland asked, a compositor and an X display there")
        << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:1", "WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR=@RUNTIME@"}
        << "wayland;xcb";
    // A WAYLAND_DISPLAY holding a full path is found without XDG_RUNTIME_DIR.
    QTest::newRow("Wayland asked, the compositor's socket named by its path")
        << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:1", "WAYLAND_DISPLAY=@RUNTIME@/wayland-0"} << "wayland;xcb";
    // With WAYLAND_DISPLAY unset, the socket looked for is wayland-0 in the runtime folder.
    QTest::newRow("Wayland asked, the compositor's usual socket taken where none is named")
        << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:1", "XDG_RUNTIME_DIR=@RUNTIME@"} << "wayland;xcb";
    QTest::newRow("Wayland with its arguments, a compositor and an X display there")
        << QStringList{"QT_QPA_PLATFORM=wayland-egl:nowindowdecorations", "DISPLAY=:1", "XDG_RUNTIME_DIR=@RUNTIME@"}
        << "wayland-egl:nowindowdecorations;xcb";
    QTest::newRow("Wayland asked, no compositor, an X display there")
        << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:1", "WAYLAND_DISPLAY=wayland-9", "XDG_RUNTIME_DIR=@RUNTIME@"}
        << "xcb";
    // A file of the right name is not enough: it has to be a socket.
    QTest::newRow("Wayland asked, its display a plain file, an X display there")
        << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:1", "WAYLAND_DISPLAY=wayland-1", "XDG_RUNTIME_DIR=@RUNTIME@"}
        << "xcb";
    // Without XDG_RUNTIME_DIR a bare socket name cannot be located, so it counts as no compositor.
    QTest::newRow("Wayland asked, no runtime folder, an X display there")
        << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:1", "WAYLAND_DISPLAY=wayland-0"} << "xcb";
    QTest::newRow("Wayland asked, no X display")
        << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-9", "XDG_RUNTIME_DIR=@RUNTIME@"} << "";
    // A list the user already wrote is left alone.
    QTest::newRow("Wayland, then X11 asked") << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:1"} << "";
    QTest::newRow("no screen asked") << QStringList{"QT_QPA_PLATFORM=offscreen", "DISPLAY=:1"} << "";
}

void tst_StartupCheck::platforms()
{
    QFETCH(QStringList, variables);
    QFETCH(QString, platforms);
    // Each row gets a fresh folder. The socket is bound but never listened on: bind alone puts a
    // socket file at the path, and that is what the rows expect to be found.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const QByteArray socketPath = QFile::encodeName(runtime.filePath(QStringLiteral("wayland-0")));
    const int compositor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(compositor >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // qstrncpy copies at most sizeof sun_path - 1 bytes and always ends with a NUL.
    qstrncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path);
    QCOMPARE(::bind(compositor, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    QFile plain(runtime.filePath(QStringLiteral("wayland-1")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    // The placeholder can only be replaced once the folder exists and its path is known.
    variables.replaceInStrings(QStringLiteral("@RUNTIME@"), runtime.path());
    // The check runs while the descriptor is still open. Closing it leaves the socket file, which
    // goes when the temporary folder is removed.
    const QString chosen = StartupCheck::platforms(environment(variables));
    ::close(compositor);
    QCOMPARE(chosen, platforms);
}

// quietEngine sets logging filter rules for the whole process. The test checks that only info
// messages of the category qt.webenginecontext are turned off: its warnings and a sibling
// category's info messages stay on.
void tst_StartupCheck::quietEngineSilencesOnlyTheEngineReport()
{
    // Declared as the engine declares its own: info and above shown unless a rule says otherwise.
    const QLoggingCategory engine("qt.webenginecontext", QtInfoMsg);
    const QLoggingCategory other("qt.webengine.other", QtInfoMsg);
    QVERIFY(engine.isInfoEnabled());
    StartupCheck::quietEngine();
    QVERIFY(!engine.isInfoEnabled());
    QVERIFY(engine.isWarningEnabled());
    QVERIFY(other.isInfoEnabled());
    // Empty rules put every category back to its own default, so later tests in this process are
    // not silenced.
    QLoggingCategory::setFilterRules({});
}

// The program itself, started as a user would start it where it cannot run.
void tst_StartupCheck::programThatCannotStartSaysWhy_data()
{
    // lastLine must begin the last non-empty line of standard error, and onlyLine also requires
    // that to be the only line. A needsRoot row is skipped unless the test runs as root.
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<bool>("needsRoot");
    QTest::addColumn<QString>("lastLine");
    QTest::addColumn<bool>("onlyLine");
    QTest::newRow("no display") << QStringList{} << false << "ambervale: No display" << true;
    QTest::newRow("Wayland asked, its plugin not installed")
        << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-0"} << false
        << "ambervale: Ambervale cannot open its window: the Qt platform plugin \"wayland\" is not installed "
           "(Debian package qt6-wayland)." << true;
    // No X server listens on this number; Qt says so itself before the program's line.
    QTest::newRow("display that cannot be reached")
        << QStringList{"DISPLAY=:4711"} << false << "ambervale: The display \":4711\" could not be opened" << false;
    // Offscreen gets this row past the display check, so the engine check is the one that stops
    // the program.
    QTest::newRow("root with the engine's sandbox on")
        << QStringList{"QT_QPA_PLATFORM=offscreen"} << true << "ambervale: Ambervale cannot run as root" << true;
}

void tst_StartupCheck::programThatCannotStartSaysWhy()
{
    QFETCH(QStringList, variables);
    QFETCH(bool, needsRoot);
    QFETCH(QString, lastLine);
    QFETCH(bool, onlyLine);
    if (needsRoot && ::geteuid() != 0)
        QSKIP("the engine refuses only the root user");
    // The Wayland row expects the plugin to be missing, so it is skipped wherever Qt's platforms
    // folder holds a libqwayland plugin. Only the exact string "QT_QPA_PLATFORM=wayland" triggers
    // this skip.
    const QDir platformPlugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    if (variables.contains(QStringLiteral("QT_QPA_PLATFORM=wayland"))
        && !platformPlugins.entryList({QStringLiteral("libqwayland*")}).isEmpty())
        QSKIP("the Wayland plugin is installed");

    // A desktop session has a runtime folder; without one Qt adds a line of its own.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    // Starts from the test's own environment so that PATH and the like are kept. It then removes
    // every variable the checks read, so the test's session cannot sway the result, and adds the
    // row's variables on top.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QTWEBENGINE_DISABLE_SANDBOX",
                             "QTWEBENGINE_CHROMIUM_FLAGS", "QT_LOGGING_RULES"})
        env.remove(QLatin1String(name));
    const QProcessEnvironment extra = environment(variables);
    for (const QString &name : extra.keys())
        env.insert(name, extra.value(name));

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(AMBERVALE_BINARY), {});
    // The program must end by itself within 60 s with exit code 1, not crash, and print nothing on
    // standard output.
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    // Empty lines are dropped, so a trailing newline cannot make the last line empty.
    const QStringList lines = QString::fromLocal8Bit(program.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.last().startsWith(lastLine), qPrintable(lines.join(u'\n')));
    if (onlyLine)
        QVERIFY2(lines.size() == 1, qPrintable(lines.join(u'\n')));
    QVERIFY(program.readAllStandardOutput().isEmpty());
}

AMBERVALE_TEST_MAIN(tst_StartupCheck)
#include "tst_startupcheck.moc"
