// The program started as main() starts it, in an environment that asks the engine for a
// debugging port and passes it switches of its own: the engine runs on the program's switches
// alone, and the banner's command gets the environment the program was started with, those
// variables included.

#include "startedwindow.h"
#include "about/aboutbox.h"
#include "about/banner.h"
#include "about/dialog.h"
#include "shell/desktopplatform.h"
#include "shell/engineswitches.h"
#include "shell/form1.h"
#include "shell/startup.h"
#include "view/webbrowser.h"

#include <QApplication>
#include <QFileSystemWatcher>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QtTest>

#include <memory>

namespace {

// What main() set up before the program started, for the tests to look at.
struct Setting
{
    QProcessEnvironment startedWith;
    quint16 debuggingPort = 0;
    // Holds the stand-in for the desktop's opener of addresses, which writes its environment
    // to `seen`.
    std::unique_ptr<QTemporaryDir> folder;
    QString seen;
};

// A port that nothing listens on at the moment.
quint16 freePort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

Setting *setting = nullptr;

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class tst_EngineSwitches : public QObject
{
    Q_OBJECT

public:
    explicit tst_EngineSwitches(DesktopPlatform &platform) : m_platform(platform) { }

private Q_SLOTS:
    void initTestCase();
    void takeOverLeavesTheEngineOnlyTheProgramsSwitches_data();
    void takeOverLeavesTheEngineOnlyTheProgramsSwitches();
    void debuggingPortStaysClosed();
    void bannerCommandGetsTheEnvironmentTheProgramStartedWith();

private:
    DesktopPlatform &m_platform;
};

void tst_EngineSwitches::initTestCase()
{
    QVERIFY(setting && setting->debuggingPort && setting->folder->isValid());
    WebBrowser *view = StartedWindow::bookView();
    QVERIFY(view);
    // The engine starts with the first web page.
    QSignalSpy loaded(view, &WebBrowser::loadFinished);
    QVERIFY(view->Navigate2(QStringLiteral("data:text/html,<p>A web page</p>")));
    QVERIFY(loaded.wait(60000));
    QVERIFY(view->webPage());
}

void tst_EngineSwitches::takeOverLeavesTheEngineOnlyTheProgramsSwitches_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("seenByTheEngine");
    const QByteArray gone; // not set at all
    QTest::newRow("debugging port") << QByteArray("QTWEBENGINE_REMOTE_DEBUGGING") << QByteArray("9333") << gone;
    QTest::newRow("command-line switches")
        << QByteArray("QTWEBENGINE_CHROMIUM_FLAGS") << QByteArray("--remote-debugging-port=9333 --log-level=0")
        << QByteArray("--log-level=3");
    QTest::newRow("helper program") << QByteArray("QTWEBENGINEPROCESS_PATH") << QByteArray("/tmp/helper") << gone;
    QTest::newRow("resources") << QByteArray("QTWEBENGINE_RESOURCES_PATH") << QByteArray("/tmp") << gone;
    QTest::newRow("translations") << QByteArray("QTWEBENGINE_LOCALES_PATH") << QByteArray("/tmp") << gone;
    QTest::newRow("dictionaries") << QByteArray("QTWEBENGINE_DICTIONARIES_PATH") << QByteArray("/tmp") << gone;
    QTest::newRow("drawing thread") << QByteArray("QTWEBENGINE_DISABLE_GPU_THREAD") << QByteArray("1") << gone;
    QTest::newRow("key log of secure connections") << QByteArray("SSLKEYLOGFILE") << QByteArray("/tmp/keys") << gone;
    QTest::newRow("sandbox helper") << QByteArray("CHROME_DEVEL_SANDBOX") << QByteArray("/tmp/sandbox") << gone;
    QTest::newRow("sandbox debugging") << QByteArray("CHROME_SANDBOX_DEBUGGING") << QByteArray("1") << gone;
    // What the desktop sets for every program stays.
    for (const char *kept : {"DISPLAY", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE",
                             "LANG", "LC_ALL", "LANGUAGE", "QT_IM_MODULE", "DBUS_SESSION_BUS_ADDRESS",
                             "AT_SPI_BUS_ADDRESS", "QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "https_proxy",
                             "XDG_RUNTIME_DIR", "QTWEBENGINE_DISABLE_SANDBOX", "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"}) {
        QTest::addRow("%s kept", kept) << QByteArray(kept) << QByteArray("kept value") << QByteArray("kept value");
    }
}

void tst_EngineSwitches::takeOverLeavesTheEngineOnlyTheProgramsSwitches()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, seenByTheEngine);
    const QByteArray before = qgetenv(variable.constData());
    const bool wasSet = qEnvironmentVariableIsSet(variable.constData());
    qputenv(variable.constData(), value);
    EngineSwitches::takeOver();
    const bool set = qEnvironmentVariableIsSet(variable.constData());
    const QByteArray seen = qgetenv(variable.constData());
    if (wasSet)
        qputenv(variable.constData(), before);
    else
        qunsetenv(variable.constData());
    QCOMPARE(set, !seenByTheEngine.isNull());
    QCOMPARE(seen, seenByTheEngine);
}

// With the port open, any local program could run script in the book's page. (The engine
// reads the variable only where its switches name no port.)
void tst_EngineSwitches::debuggingPortStaysClosed()
{
    const quint16 port = setting->debuggingPort;
    QTcpSocket socket;
    QSignalSpy changed(&socket, &QAbstractSocket::stateChanged);
    socket.connectToHost(QHostAddress::LocalHost, port);
    while (socket.state() != QAbstractSocket::ConnectedState && socket.state() != QAbstractSocket::UnconnectedState)
        QVERIFY(changed.wait(10000));
    QVERIFY2(socket.state() == QAbstractSocket::UnconnectedState,
             qPrintable(QStringLiteral("the engine listens on port %1").arg(port)));
    QCOMPARE(socket.error(), QAbstractSocket::ConnectionRefusedError);
}

void tst_EngineSwitches::bannerCommandGetsTheEnvironmentTheProgramStartedWith()
{
    QFileSystemWatcher watcher({setting->folder->path()});
    QSignalSpy changed(&watcher, &QFileSystemWatcher::directoryChanged);
    m_platform.aboutBox().show();
    Dialog *box = m_platform.aboutBox().dialog();
    QVERIFY(box);
    auto *banner = box->findChild<Banner *>();
    QVERIFY(banner);
    banner->click();
    while (!QFile::exists(setting->seen))
        QVERIFY2(changed.wait(20000), "the banner's command did not run");
    box->close();

    QFile file(setting->seen);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList seen;
    for (const QByteArray &entry : file.readAll().split('\0')) {
        if (!entry.isEmpty())
            seen.append(QString::fromLocal8Bit(entry));
    }
    const QStringList expected = setting->startedWith.toStringList();
    QStringList added;
    for (const QString &entry : std::as_const(seen)) {
        if (!expected.contains(entry))
            added.append(entry);
    }
    QStringList lost;
    for (const QString &entry : expected) {
        if (!seen.contains(entry))
            lost.append(entry);
    }
    QVERIFY2(added.isEmpty() && lost.isEmpty(),
             qPrintable(QStringLiteral("added:\n  %1\nlost:\n  %2")
                                .arg(sorted(added).join(QStringLiteral("\n  ")), sorted(lost).join(QStringLiteral("\n  ")))));
}

int main(int argc, char **argv)
{
    // An environment that asks the engine for a debugging port and for a log of everything, and
    // a desktop opener of addresses that only writes down what it was given.
    Setting started;
    started.debuggingPort = freePort();
    started.folder = std::make_unique<QTemporaryDir>();
    const QString bin = started.folder->filePath(QStringLiteral("bin"));
    started.seen = started.folder->filePath(QStringLiteral("environment"));
    QDir().mkdir(bin);
    QFile opener(bin + QStringLiteral("/xdg-open"));
    // The shell's own first environment, as the process was given it.
    if (opener.open(QIODevice::WriteOnly)) {
        opener.write(QStringLiteral("#!/bin/sh\ncp /proc/$$/environ '%1.part' && mv '%1.part' '%1'\n")
                             .arg(started.seen)
                             .toLocal8Bit());
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
    qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "127.0.0.1:" + QByteArray::number(started.debuggingPort));
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--log-level=0");
    started.startedWith = QProcessEnvironment::systemEnvironment();
    setting = &started;

    int result = 1;
    const int exitCode = runProgram(argc, argv, [&](DesktopPlatform &platform) {
        QTimer::singleShot(0, &platform, [&] {
            tst_EngineSwitches test(platform);
            QTEST_SET_MAIN_SOURCE_PATH
            result = QTest::qExec(&test, argc, argv);
            platform.endProgram();
        });
    });
    return exitCode != 0 ? exitCode : result;
}

#include "tst_engineswitches.moc"
