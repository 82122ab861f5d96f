#include "testmain.h"
#include "testplatform.h"

#include "about/dialog.h"
#include "common/programwindow.h"
#include "shell/desktopplatform.h"
#include "shell/form1.h"
#include "shell/lifetime.h"
#include "shell/splash.h"

#include <QDialog>
#include <QMessageBox>

#include <memory>

class tst_Lifetime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mainWindowClosedAloneEndsTheProgram();
    void aboutBoxKeepsTheProgramRunning();
    void handlerClosingOneWindowAndOpeningAnotherDoesNotEnd();
    void onlyTheProgramsWindowsKeepItRunning_data();
    void onlyTheProgramsWindowsKeepItRunning();
    void runtimeErrorMessageKeepsItRunningUntilRead();
    void splashShowsMainWindowAfterItsTimer();
    void splashClosedEarlyNeverShowsMainWindow();
    void splashIgnoresClicksAndKeys();
    void runtimeErrorReportsAndEndsWithNonZeroCode();
    void endProgramHidesEveryWindowAndEnds();
};

// Runs the event loop until the calls queued so far have run. The stop rule decides in a call
// queued when a window closes, so after a close this returns once the rule has decided.
static void runQueuedCalls()
{
    QEventLoop loop;
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    loop.exec();
}

static QList<QWidget *> visibleWindows()
{
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->parentWidget())
            out.append(w);
    return out;
}

void tst_Lifetime::mainWindowClosedAloneEndsTheProgram()
{
    Lifetime lifetime;
    QSignalSpy ended(&lifetime, &Lifetime::ended);
    TestPlatform platform;
    auto *form = new Form1(platform);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->close();
    // Decided only once the event loop runs again.
    QCOMPARE(ended.size(), 0);
    QTRY_COMPARE(ended.size(), 1);
}

void tst_Lifetime::aboutBoxKeepsTheProgramRunning()
{
    Lifetime lifetime;
    QSignalSpy ended(&lifetime, &Lifetime::ended);
    TestPlatform platform;
    auto *form = new Form1(platform);
    form->show();
    platform.aboutBox().show();
    QPointer<Dialog> about = platform.aboutBox().dialog();
    form->close();
    runQueuedCalls();
    QCOMPARE(ended.size(), 0);
    QVERIFY(about && about->isVisible());
    about->close();
    QTRY_COMPARE(ended.size(), 1);
}

void tst_Lifetime::handlerClosingOneWindowAndOpeningAnotherDoesNotEnd()
{
    Lifetime lifetime;
    QSignalSpy ended(&lifetime, &Lifetime::ended);
    QWidget first;
    ProgramWindow::mark(&first);
    first.show();
    QWidget second;
    ProgramWindow::mark(&second);
    bool handled = false;
    QMetaObject::invokeMethod(&first, [&] {
        first.close();
        second.show();
        handled = true;
    }, Qt::QueuedConnection);
    runQueuedCalls();
    QVERIFY(handled);
    // The stop rule's look at the windows, queued by the close, comes after the handler.
    runQueuedCalls();
    QCOMPARE(ended.size(), 0);
    second.close();
    QTRY_COMPARE(ended.size(), 1);
}

void tst_Lifetime::onlyTheProgramsWindowsKeepItRunning_data()
{
    QTest::addColumn<QString>("other");
    QTest::newRow("a window of the engine or the toolkit") << QStringLiteral("unmarked");
    QTest::newRow("a window rendered off the screen") << QStringLiteral("off screen");
    QTest::newRow("the main window's own find dialog") << QStringLiteral("owned dialog");
    QTest::newRow("a popup") << QStringLiteral("popup");
}

void tst_Lifetime::onlyTheProgramsWindowsKeepItRunning()
{
    QFETCH(QString, other);
    Lifetime lifetime;
    QSignalSpy ended(&lifetime, &Lifetime::ended);
    TestPlatform platform;
    auto *form = new Form1(platform);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));

    std::unique_ptr<QWidget> stray;
    if (other == QLatin1String("owned dialog")) {
        auto *dialog = new QDialog(form);
        dialog->show();
    } else {
        stray = std::make_unique<QWidget>(nullptr, other == QLatin1String("popup") ? Qt::Popup : Qt::Window);
        if (other == QLatin1String("off screen"))
            stray->setAttribute(Qt::WA_DontShowOnScreen);
        stray->show();
    }
    QVERIFY(Lifetime::anyWindowOpen());
    form->close();
    QTRY_COMPARE(ended.size(), 1);
    QVERIFY(!Lifetime::anyWindowOpen());
}

void tst_Lifetime::runtimeErrorMessageKeepsItRunningUntilRead()
{
    // The splash timer's handler fails after the splash has closed: the message is then the
    // program's only window, and the program must wait for the reader to dismiss it.
    Lifetime lifetime;
    QSignalSpy ended(&lifetime, &Lifetime::ended);
    DesktopPlatform platform(QProcessEnvironment::systemEnvironment());
    QWidget splash;
    ProgramWindow::mark(&splash);
    splash.show();
    QMessageBox *shown = nullptr;
    bool endedWhileShown = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible())
                continue;
            if (!shown) {
                shown = box;
                // Time for the stop rule to look at the windows while the message is up.
                QTimer::singleShot(200, box, [&, box] {
                    endedWhileShown = !ended.isEmpty();
                    box->accept();
                });
            }
        }
    });
    poll.start(20);
    QTimer::singleShot(0, [&] {
        splash.close();
        platform.runtimeError(QStringLiteral("Object required"));
    });
    QCOMPARE(QApplication::exec(), 1);
    QVERIFY(shown != nullptr);
    QVERIFY(!endedWhileShown);
}

void tst_Lifetime::splashShowsMainWindowAfterItsTimer()
{
    TestPlatform platform;
    QPointer<Splash> splash = new Splash(platform);
    QCOMPARE(splash->geometry(), QRect(245, 211, 364, 130));
    QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    // A tool window, which window managers let the reader close, unlike a splash screen.
    QCOMPARE(splash->windowType(), Qt::Tool);
    QVERIFY(splash->Timer1()->isActive());
    QCOMPARE(splash->Timer1()->interval(), 3000);
    splash->show();
    QVERIFY(QTest::qWaitForWindowExposed(splash));

    // The picture at its natural size from the corner, cut off, not scaled.
    const QImage shown = splash->grab().toImage();
    const QImage picture(QStringLiteral(":/splash.gif"));
    QCOMPARE(picture.size(), QSize(413, 168));
    for (const QPoint &at : {QPoint(0, 0), QPoint(120, 40), QPoint(363, 129), QPoint(300, 100)})
        QCOMPARE(shown.pixelColor(at), picture.pixelColor(at));

    // The timer's three seconds cut to a tenth, with the windows watched all along: nothing but
    // the splash may show while it is up.
    QVERIFY(splash->Timer1()->isActive());
    QCOMPARE(splash->Timer1()->interval(), 3000);
    QList<QWidget *> shownWhileTiming;
    QTimer watch;
    connect(&watch, &QTimer::timeout, &watch, [&] {
        if (splash && splash->isVisible() && visibleWindows() != QList<QWidget *>{splash.data()})
            shownWhileTiming = visibleWindows();
    });
    watch.start(10);
    splash->Timer1()->start(Splash::interval / 10);
    QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 2000);
    watch.stop();
    QCOMPARE(shownWhileTiming, QList<QWidget *>());
    const auto windows = visibleWindows();
    QCOMPARE(windows.size(), 1);
    QVERIFY(qobject_cast<Form1 *>(windows.first()));
    delete windows.first();
}

void tst_Lifetime::splashClosedEarlyNeverShowsMainWindow()
{
    Lifetime lifetime;
    QSignalSpy ended(&lifetime, &Lifetime::ended);
    TestPlatform platform;
    auto *splash = new Splash(platform);
    QCOMPARE(splash->Timer1()->interval(), 3000);
    // A tenth of the time, so that the wait below outlasts the timer.
    splash->Timer1()->start(Splash::interval / 10);
    splash->show();
    splash->close();
    QTRY_COMPARE(ended.size(), 1);
    QTest::qWait(Splash::interval / 10 + 300);
    QVERIFY(visibleWindows().isEmpty());
}

void tst_Lifetime::splashIgnoresClicksAndKeys()
{
    TestPlatform platform;
    Splash splash(platform);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QTest::mouseClick(&splash, Qt::LeftButton);
    QTest::keyClick(&splash, Qt::Key_Escape);
    QTest::keyClick(&splash, Qt::Key_F4, Qt::AltModifier);
    QVERIFY(splash.isVisible());
    QVERIFY(splash.Timer1()->isActive());
}

void tst_Lifetime::runtimeErrorReportsAndEndsWithNonZeroCode()
{
    DesktopPlatform platform(QProcessEnvironment::systemEnvironment());
    QString shownText;
    QTimer::singleShot(0, [&platform] { platform.runtimeError(QStringLiteral("Object required")); });
    // Read and dismiss the message box as a reader would.
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                shownText = box->text();
                box->accept();
            }
        }
    });
    poll.start(20);
    QWidget window;
    window.show();
    const int code = QApplication::exec();
    QVERIFY2(shownText.contains(QLatin1String("Object required")), qPrintable(shownText));
    QVERIFY(shownText.contains(QLatin1String("Run-time error")));
    QCOMPARE(code, 1);
    QVERIFY(!window.isVisible());
}

void tst_Lifetime::endProgramHidesEveryWindowAndEnds()
{
    DesktopPlatform platform(QProcessEnvironment::systemEnvironment());
    QWidget main;
    QWidget other;
    main.show();
    other.show();
    QTimer::singleShot(0, [&platform] { platform.endProgram(); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!main.isVisible());
    QVERIFY(!other.isVisible());
}

AMBERVALE_TEST_MAIN(tst_Lifetime)
#include "tst_lifetime.moc"
