/*
 * Checks ProcessLauncher from both sides. resolve turns a command line into a program and its
 * arguments: Start.exe in any case, quoted or not, becomes xdg-open, words split on runs of blanks
 * and tabs, and double quotes group words. launch must return whether the program started, and
 * return false rather than throw for empty or unknown commands. The environment test launches a
 * script that copies its own /proc environment into a temporary folder, waits on a directory
 * watcher for it, and compares it with the environment given to the launcher.
 */
#include <QFileSystemWatcher>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include "about/processlauncher.h"

class tst_ProcessLauncher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolve_data();
    void resolve();
    void launchReportsWhetherTheProgramStarted_data();
    void launchReportsWhetherTheProgramStarted();
    void commandGetsTheGivenEnvironment();
};

void tst_ProcessLauncher::resolve_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QStringList>("command");

    QTest::newRow("opener of an address") << "Start.exe http://x/" << QStringList{"xdg-open", "http://x/"};
    QTest::newRow("the About box's own line")
        << "Start.exe http://www.palendor.example/"
        << QStringList{"xdg-open", "http://www.palendor.example/"};
    QTest::newRow("opener in other case") << "START.EXE http://x/" << QStringList{"xdg-open", "http://x/"};
    QTest::newRow("opener in lower case") << "start.exe http://x/" << QStringList{"xdg-open", "http://x/"};
    QTest::newRow("opener quoted") << "\"Start.exe\" http://x/" << QStringList{"xdg-open", "http://x/"};
    QTest::newRow("opener alone") << "Start.exe" << QStringList{"xdg-open"};
    QTest::newRow("other program kept") << "notepad.exe a.txt" << QStringList{"notepad.exe", "a.txt"};
    // Only the whole program name is replaced, in any case, so "Start.exe.bak" is passed through
    // unchanged.
    QTest::newRow("name that only begins like the opener")
        << "Start.exe.bak x" << QStringList{"Start.exe.bak", "x"};
    QTest::newRow("quoted argument with spaces")
        << "Start.exe \"http://x/a b\" c" << QStringList{"xdg-open", "http://x/a b", "c"};
    QTest::newRow("quoted program with spaces")
        << "\"/opt/my tools/run\" --go" << QStringList{"/opt/my tools/run", "--go"};
    QTest::newRow("runs of blanks and tabs")
        << "  Start.exe \t  http://x/   " << QStringList{"xdg-open", "http://x/"};
    // Words are split only on whitespace, so ;, ~ and | stay inside the arguments as plain text.
    QTest::newRow("no shell: metacharacters stay text")
        << "Start.exe http://x/;rm -rf ~ |cat" << QStringList{"xdg-open", "http://x/;rm", "-rf", "~", "|cat"};
    // Quotes switch grouping inside a word without ending it: a"b c"d becomes the single argument
    // "ab cd".
    QTest::newRow("quotes joined to text") << "prog a\"b c\"d" << QStringList{"prog", "ab cd"};
    QTest::newRow("empty quoted argument kept") << "prog \"\" x" << QStringList{"prog", "", "x"};
    QTest::newRow("unclosed quote runs to the end")
        << "prog \"a b" << QStringList{"prog", "a b"};
    QTest::newRow("empty line") << "" << QStringList{};
    QTest::newRow("blank line") << "   \t " << QStringList{};
    // An empty program name gives an empty list, like an empty line, even though an argument
    // follows.
    QTest::newRow("empty quoted program") << "\"\" http://x/" << QStringList{};
}

void tst_ProcessLauncher::resolve()
{
    QFETCH(QString, commandLine);
    QFETCH(QStringList, command);

    QCOMPARE(ProcessLauncher::resolve(commandLine), command);
}

void tst_ProcessLauncher::launchReportsWhetherTheProgramStarted_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<bool>("started");

    QTest::newRow("program that exists") << "true --ignored" << true;
    QTest::newRow("program that does not exist") << "ambervale-no-such-program http://x/" << false;
    QTest::newRow("path that does not exist") << "/nonexistent/dir/prog" << false;
    QTest::newRow("empty line") << "" << false;
    QTest::newRow("blank line") << "   " << false;
}

void tst_ProcessLauncher::launchReportsWhetherTheProgramStarted()
{
    QFETCH(QString, commandLine);
    QFETCH(bool, started);

    ProcessLauncher launcher(QProcessEnvironment::systemEnvironment());
    // Starts at the wrong answer, so the comparison passes only on a value that launch actually
    // returned.
    bool result = !started;
    try {
        result = launcher.launch(commandLine);
    } catch (...) {
        QFAIL("launch threw");
    }
    QCOMPARE(result, started);
}

// The launcher's own environment is not the command's: the program sets switches for itself.
void tst_ProcessLauncher::commandGetsTheGivenEnvironment()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The script writes a .part file and then renames it, so this name appears only once the copy
    // is complete.
    const QString seen = folder.filePath(QStringLiteral("environment"));
    const QString script = folder.filePath(QStringLiteral("write-environment"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The shell's first environment, as the process was given it.
    file.write(QStringLiteral("#!/bin/sh\n/bin/cp /proc/$$/environ '%1.part' && /bin/mv '%1.part' '%1'\n").arg(seen).toLocal8Bit());
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcessEnvironment given;
    given.insert(QStringLiteral("AMBERVALE_GIVEN"), QStringLiteral("yes"));
    given.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/run/user/1000/bus"));
    // Set in the test process just before launching; if it reached the child, the exact comparison
    // at the end would fail.
    qputenv("AMBERVALE_OWN", "the launcher's own");
    ProcessLauncher launcher(given);
    // The watcher exists before the launch, so a rename that happens quickly is not missed.
    QFileSystemWatcher watcher({folder.path()});
    QSignalSpy changed(&watcher, &QFileSystemWatcher::directoryChanged);
    const bool launched = launcher.launch(QStringLiteral("\"%1\" x").arg(script));
    qunsetenv("AMBERVALE_OWN");
    QVERIFY(launched);
    // Loops because the .part file also changes the folder, and each change has its own 20-second
    // limit.
    while (!QFile::exists(seen))
        QVERIFY(changed.wait(20000));
    QFile written(seen);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The environment file holds NUL-terminated NAME=value entries. The last terminator leaves an
    // empty piece, removed next, and sorting makes the order irrelevant.
    QByteArrayList entries = written.readAll().split('\0');
    entries.removeAll(QByteArray());
    std::sort(entries.begin(), entries.end());
    QCOMPARE(entries, (QByteArrayList{"AMBERVALE_GIVEN=yes", "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus"}));
}

// No web view here, so no res: scheme to register before the application object.
QTEST_MAIN(tst_ProcessLauncher)
#include "tst_processlauncher.moc"
