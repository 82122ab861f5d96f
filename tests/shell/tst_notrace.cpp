#include "testmain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUuid>

#include <filesystem>
#include <memory>
#include <vector>

#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

// The whole program, from the splash to File > Exit, in a process of its own whose home,
// settings, cache, data, state, runtime and temporary folders and working folder are fresh
// and empty: they must all be empty again when it has ended, and no process that it started
// may be left running. The walk takes the book into Night colours and reads it aloud, to a
// stand-in for the desktop's speech service that runs outside those folders. With and without a session bus: without one, a desktop that has a bus
// launcher installed (dbus-launch) would start a bus for the program unless it prevents that.
class tst_NoTrace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void walkThroughTheProgramLeavesNoTrace_data();
    void walkThroughTheProgramLeavesNoTrace();

private:
    std::vector<std::unique_ptr<struct NoTraceRun>> m_runs;
};

// A display server of its own, for the run on a real display with GL drawing, where the
// graphics driver has caches of its own.
class VirtualDisplay
{
public:
    ~VirtualDisplay()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(10000))
                m_server.kill();
        }
    }

    // The display's name, or an empty string when no server could be started.
    QString start()
    {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty())
            return {};
        // The server picks a free display and writes its number to the given descriptor.
        m_server.start(server, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                QStringLiteral("tcp")});
        if (!m_server.waitForStarted())
            return {};
        QByteArray number;
        while (!number.endsWith('\n') && m_server.waitForReadyRead(20000))
            number += m_server.readAllStandardOutput();
        number = number.trimmed();
        return number.isEmpty() ? QString() : QStringLiteral(":") + QString::fromLatin1(number);
    }

private:
    QProcess m_server;
};

// A session bus of the test's own, with no services to start, at an address in the test's
// temporary folder.
class SessionBus
{
public:
    ~SessionBus()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(10000))
                m_daemon.kill();
        }
    }

    // The bus's address, or an empty string when there is no bus daemon to start.
    QString start(const QString &folder)
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return {};
        QFile config(folder + QStringLiteral("/session.conf"));
        if (!config.open(QIODevice::WriteOnly))
            return {};
        config.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                    "<busconfig><type>session</type><listen>unix:dir=%1</listen>\n"
                                    "<policy context=\"default\"><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                                    "<allow own=\"*\"/>"
                                    "</policy></busconfig>\n")
                             .arg(folder)
                             .toUtf8());
        config.close();
        m_log = folder + QStringLiteral("/bus.log");
        m_daemon.setStandardErrorFile(m_log);
        m_daemon.start(daemon, {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted())
            return {};
        QByteArray address;
        while (!address.endsWith('\n') && m_daemon.waitForReadyRead(20000))
            address += m_daemon.readAllStandardOutput();
        return QString::fromLatin1(address.trimmed());
    }

    // What the bus refused to pass on: a client whose messages are refused waits for each
    // answer until the bus's timeout, so the run would no longer be one on a working bus.
    QString refusals()
    {
        QFile log(m_log);
        if (!log.open(QIODevice::ReadOnly))
            return QStringLiteral("no bus log");
        const QStringList lines = QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'));
        return lines.filter(QStringLiteral("Rejected")).join(QLatin1Char('\n'));
    }

private:
    QProcess m_daemon;
    QString m_log;
};

// The processes that carry `token` in their environment: everything the program started
// inherits it, daemons that detach from it included.
static QList<qint64> processesCarrying(const QByteArray &token)
{
    QList<qint64> found;
    const auto entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(token))
            found.append(pid);
    }
    return found;
}

// Waits, as long as `milliseconds` at most, for the process to end; false if it still runs.
static bool waitForEnd(qint64 pid, int milliseconds)
{
    const int descriptor = int(::syscall(SYS_pidfd_open, pid, 0));
    if (descriptor < 0)
        return errno == ESRCH;
    pollfd watch = {descriptor, POLLIN, 0};
    const bool ended = ::poll(&watch, 1, milliseconds) == 1;
    ::close(descriptor);
    return ended;
}

static QString commandLine(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(ended)");
    return QString::fromLocal8Bit(file.readAll().replace('\0', ' ').trimmed());
}

struct WalkCase
{
    const char *name;
    const char *platform;
    bool withBus;
    bool latin1Folder;
    QStringList arguments;
    // Set on top of the walk's own environment; a name alone takes that variable out.
    QStringList environment;
};

static const WalkCase walkCases[] = {
    {"offscreen, no session bus", "offscreen", false, false, {}, {}},
    {"X11 display, no session bus", "xcb", false, false, {}, {}},
    {"X11 display, a session bus", "xcb", true, false, {}, {}},
    // The walk begins with the book shown, so the program must find its own file there.
    {"offscreen, from a folder whose name is not UTF-8", "offscreen", false, true, {}, {}},
    // The program takes no arguments; Qt would end it for a platform it cannot find.
    {"offscreen, with a command line", "offscreen", false, false,
     {QStringLiteral("-platform"), QStringLiteral("nowhere"), QStringLiteral("--webEngineArgs"),
      QStringLiteral("--remote-debugging-port=0")}, {}},
    // The engine's switches are the program's: these would open a debugging port (a free one,
    // put in for FREE_PORT) and say so on stderr.
    {"offscreen, the engine's switches in the environment", "offscreen", false, false, {},
     {QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--remote-debugging-port=FREE_PORT")}},
    // A session without a runtime folder (su, some remote logins): the toolkit would make one
    // of its own in the temporary folder.
    {"X11 display, no runtime folder named", "xcb", false, false, {}, {QStringLiteral("XDG_RUNTIME_DIR")}},
    // Where the Wayland plugin is missing, the reader starts on the X display all the same.
    {"X11 display, Wayland asked for", "wayland", false, false, {}, {}},
};

// The folders the program is given, by the variable that names each; the working folder last.
static const QList<std::pair<QString, QString>> givenFolders = {
    {QStringLiteral("HOME"), QStringLiteral("home")},
    {QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("config")},
    {QStringLiteral("XDG_CACHE_HOME"), QStringLiteral("cache")},
    {QStringLiteral("XDG_DATA_HOME"), QStringLiteral("data")},
    {QStringLiteral("XDG_STATE_HOME"), QStringLiteral("state")},
    {QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("runtime")},
    {QStringLiteral("TMPDIR"), QStringLiteral("tmp")},
    {QString(), QStringLiteral("cwd")},
};

// One walk, with everything it runs in; started before any is checked.
struct NoTraceRun
{
    ~NoTraceRun()
    {
        for (QProcess *process : {&program, &speech}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
        if (!odd.empty())
            std::filesystem::remove_all(odd);
    }

    // An empty string once the walk runs; otherwise why it could not start.
    QString start(const WalkCase &walk);

    // Made in this test's own temporary folder, outside every folder the program is given.
    QTemporaryDir root;
    std::filesystem::path odd;
    VirtualDisplay display;
    SessionBus bus;
    QByteArray token;
    QProcess speech;
    QProcess program;
    QString skipped;
    QString startError;
};

QString NoTraceRun::start(const WalkCase &walk)
{
    if (!root.isValid())
        return QStringLiteral("no temporary folder");
    QString driver = QStringLiteral(NOTRACE_DRIVER);
    if (walk.latin1Folder) {
        // The toolkit can name no such file; a link with a plain name leads to it, and the
        // running program sees the file's own path.
        odd = (QFile::encodeName(root.path()) + "/lat\xe9in").toStdString();
        if (!std::filesystem::create_directory(odd)
            || !std::filesystem::copy_file(QFile::encodeName(driver).toStdString(), odd / "notrace_driver"))
            return QStringLiteral("no folder with a Latin-1 name");
        driver = root.filePath(QStringLiteral("driver"));
        std::filesystem::create_symlink(odd / "notrace_driver", QFile::encodeName(driver).toStdString());
    }

    // Nothing of this test's own environment goes through but what the engine needs to run
    // here; in particular no cache switch of the test environment, so that the program must
    // keep its caches off by itself.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(walk.platform));
    if (QLatin1String(walk.platform) == QLatin1String("xcb") || QLatin1String(walk.platform) == QLatin1String("wayland")) {
        const QString name = display.start();
        if (name.isEmpty()) {
            skipped = QStringLiteral("No virtual X server (Xvfb) to run on");
            return {};
        }
        environment.insert(QStringLiteral("DISPLAY"), name);
    }
    if (walk.withBus) {
        const QString address = bus.start(root.path());
        if (address.isEmpty()) {
            skipped = QStringLiteral("No bus daemon (dbus-daemon) to run a session bus");
            return {};
        }
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    }
    token = "AMBERVALE_NOTRACE_RUN=" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    environment.insert(QString::fromLatin1(token.left(token.indexOf('='))),
                       QString::fromLatin1(token.mid(token.indexOf('=') + 1)));
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    // The desktop's speech service, already running, as a screen reader's user has it.
    const QString socket = root.filePath(QStringLiteral("speech.sock"));
    speech.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(AMBERVALE_SOURCE_DIR "/tests/speech/speechserver.py"), QStringLiteral("--socket"), socket,
                  QStringLiteral("--log"), root.filePath(QStringLiteral("speech.log")), QStringLiteral("--ms-per-char"),
                  QStringLiteral("5")});
    QByteArray ready;
    while (!ready.contains('\n') && speech.waitForReadyRead(20000))
        ready += speech.readAllStandardOutput();
    if (!ready.startsWith("ready"))
        return QStringLiteral("no stand-in speech service (python3): %1").arg(speech.errorString());
    environment.insert(QStringLiteral("SPEECHD_ADDRESS"), QStringLiteral("unix_socket:") + socket);
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    for (const char *sanitizer : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (own.contains(QLatin1String(sanitizer)))
            environment.insert(QLatin1String(sanitizer), own.value(QLatin1String(sanitizer)));
    }
    for (const auto &[variable, name] : givenFolders) {
        const QString path = root.filePath(name);
        // The runtime folder is private to its user, as the desktop makes it.
        if (!QDir(root.path()).mkdir(name)
            || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return QStringLiteral("no folder %1").arg(name);
        if (!variable.isEmpty())
            environment.insert(variable, path);
    }
    for (QString assignment : walk.environment) {
        if (assignment.contains(QLatin1String("FREE_PORT"))) {
            QTcpServer server;
            if (!server.listen(QHostAddress::LocalHost, 0))
                return QStringLiteral("no free port");
            assignment.replace(QLatin1String("FREE_PORT"), QString::number(server.serverPort()));
        }
        if (assignment.contains(u'='))
            environment.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
        else
            environment.remove(assignment);
    }

    program.setProgram(driver);
    program.setArguments(walk.arguments);
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(root.filePath(QStringLiteral("cwd")));
    program.start();
    return program.waitForStarted() ? QString() : program.errorString();
}

// Every walk starts at once: a walk mostly waits for the engine, and they share nothing.
void tst_NoTrace::initTestCase()
{
    for (const WalkCase &walk : walkCases) {
        auto &run = m_runs.emplace_back(std::make_unique<NoTraceRun>());
        run->startError = run->start(walk);
    }
}

void tst_NoTrace::walkThroughTheProgramLeavesNoTrace_data()
{
    QTest::addColumn<int>("walk");
    for (int walk = 0; walk < int(std::size(walkCases)); ++walk)
        QTest::newRow(walkCases[walk].name) << walk;
}

void tst_NoTrace::walkThroughTheProgramLeavesNoTrace()
{
    QFETCH(int, walk);
    if (!walkCases[walk].withBus) {
        qInfo("a bus launcher (dbus-launch) is %s",
              QStandardPaths::findExecutable(QStringLiteral("dbus-launch")).isEmpty() ? "not installed" : "installed");
    }
    NoTraceRun &run = *m_runs.at(walk);
    if (!run.skipped.isEmpty())
        QSKIP(qPrintable(run.skipped));
    QVERIFY2(run.startError.isEmpty(), qPrintable(run.startError));
    QProcess &program = run.program;
    const bool finished = program.waitForFinished(240000);
    if (!finished)
        program.kill();
    // The steps taken and the last words of the program; the engine's own start-up report
    // would crowd them out of the message.
    const QStringList lines = QString::fromLocal8Bit(program.readAllStandardError()).split(QLatin1Char('\n'));
    QStringList shown;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1String("step: ")) || lines.at(i).startsWith(QLatin1String("walk failed"))
            || i >= lines.size() - 12)
            shown.append(lines.at(i));
    }
    const QString log = shown.join(QLatin1Char('\n'));
    QVERIFY2(finished, qPrintable(log));
    // Nothing else on stderr: what the program leaves out on purpose (GL, a runtime folder, a
    // missing platform plugin it does not need) is no news for the reader, nor is what a web
    // page writes to its console. The engine's notice that its sandbox is off concerns root's
    // runs; the offscreen platform says what it cannot do with windows.
    QStringList said;
    for (const QString &line : lines) {
        if (!line.isEmpty() && !line.startsWith(QLatin1String("step: "))
            && line != QLatin1String("Sandboxing disabled by user.")
            && !(QLatin1String(walkCases[walk].platform) == QLatin1String("offscreen")
                 && line.startsWith(QLatin1String("This plugin does not support "))))
            said.append(line);
    }
    QVERIFY2(said.isEmpty(), qPrintable(said.join(u'\n')));
    if (walkCases[walk].withBus) {
        const QString refused = run.bus.refusals();
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
    }
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, qPrintable(QStringLiteral("exit code %1\n%2").arg(program.exitCode()).arg(log)));
    // Every step was taken: the walk reached File > Exit, and nothing else ended the program.
    for (const char *step : {"the book shown", "Back", "Start Page", "File > Print Preview, shown and closed",
                             "a word searched", "Colours > Night", "Read Aloud, two sentences", "Stop Reading",
                             "About box closed with OK", "File > Exit"})
        QVERIFY2(lines.contains(QStringLiteral("step: %1").arg(QLatin1String(step))), qPrintable(log));
    QFile spoken(run.root.filePath(QStringLiteral("speech.log")));
    QVERIFY(spoken.open(QIODevice::ReadOnly));
    QVERIFY2(spoken.readAll().count("\"event\": \"speak\"") >= 2, "the stand-in speech service was asked to say nothing");

    // The engine's helper processes go with the program, a moment after it.
    QStringList running;
    for (const qint64 pid : processesCarrying(run.token)) {
        if (!waitForEnd(pid, 10000)) {
            running.append(QStringLiteral("%1 %2").arg(pid).arg(commandLine(pid)));
            ::kill(pid_t(pid), SIGKILL);
        }
    }

    QStringList written;
    for (const auto &[variable, name] : givenFolders) {
        const QString path = run.root.filePath(name);
        QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo entry = it.fileInfo();
            written.append(QStringLiteral("%1/%2 (%3)")
                                   .arg(variable.isEmpty() ? QStringLiteral("working folder") : variable,
                                        QDir(path).relativeFilePath(entry.filePath()))
                                   .arg(entry.isDir() ? QStringLiteral("folder") : QStringLiteral("%1 bytes").arg(entry.size())));
        }
    }
    QVERIFY2(written.isEmpty() && running.isEmpty(),
             qPrintable(QStringLiteral("the program left behind:\n  %1\nstill running:\n  %2")
                                .arg(written.join(QStringLiteral("\n  ")), running.join(QStringLiteral("\n  ")))));
}

AMBERVALE_TEST_MAIN(tst_NoTrace)
#include "tst_notrace.moc"
