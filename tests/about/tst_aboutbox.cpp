/*
 * Checks how the about box's window is managed: a minimised box comes back both when it is shown
 * again and when only the window manager minimised it, and the box carries the program-window
 * mark. Each test owns a Box whose launcher starts nothing and whose error callback fails the test
 * on any report.
 */
#include <QtTest>

#include "about/aboutbox.h"
#include "about/dialog.h"
#include "about/launcher.h"
#include "common/programwindow.h"

#include <QPointer>

namespace {

// Reports every launch as started without running anything.
class NoLauncher : public Launcher
{
public:
    bool launch(const QString &) override { return true; }
};

class Box
{
public:
    // Declared before aboutBox, so it is built before the box that is handed it and destroyed
    // after it.
    NoLauncher launcher;
    AboutBox aboutBox{launcher, [](const QString &message) { QFAIL(qPrintable(message)); }};
};

} // namespace

class tst_AboutBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showingAgainRestoresAMinimisedBox();
    void minimisedByTheWindowManagerComesBack();
    void theBoxIsOneOfTheProgramsWindows();
};

void tst_AboutBox::showingAgainRestoresAMinimisedBox()
{
    Box owner;
    owner.aboutBox.show();
    QPointer<Dialog> box = owner.aboutBox.dialog();
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    box->setWindowState(box->windowState() | Qt::WindowMinimized);
    QVERIFY(box->isMinimized());
    // Raising alone would leave it minimised, out of sight.
    owner.aboutBox.show();
    QCOMPARE(owner.aboutBox.dialog(), box.data());
    QVERIFY(!box->isMinimized());
    QVERIFY(box->isVisible());
    delete box;
}

void tst_AboutBox::minimisedByTheWindowManagerComesBack()
{
    Box owner;
    owner.aboutBox.show();
    QPointer<Dialog> box = owner.aboutBox.dialog();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    box->setWindowState(box->windowState() | Qt::WindowMinimized);
    // Nothing shows the box again here, so the wait passes only if the box leaves the minimised
    // state by itself.
    QTRY_VERIFY(!box->isMinimized());
    QVERIFY(box->isVisible());
    delete box;
}

void tst_AboutBox::theBoxIsOneOfTheProgramsWindows()
{
    Box owner;
    owner.aboutBox.show();
    QPointer<Dialog> box = owner.aboutBox.dialog();
    QVERIFY(box);
    QVERIFY(ProgramWindow::isMarked(box));
    delete box;
}

QTEST_MAIN(tst_AboutBox)
#include "tst_aboutbox.moc"
