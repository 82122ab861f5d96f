/*
 * Tests WarmUp, which starts loading a page in a web view before the main window exists. While
 * waiting, that view is a top-level WebBrowser, found by scanning the application's top-level
 * widgets. takeView moves it into the given window and returns it the first time only; handedOver
 * tells whether an address is the one handed over. Form1 takes the view from a WarmUp passed to
 * it, or makes its own when given none. A view never taken is destroyed with its WarmUp, and a
 * screen reader must meet the handed-over view afresh inside its new window.
 */
#include "testmain.h"
#include "testplatform.h"

#include "shell/form1.h"
#include "shell/lifetime.h"
#include "shell/warmup.h"
#include "view/book/bookview.h"
#include "view/book/startpage.h"
#include "view/webbrowser.h"

#include <QAccessible>


class tst_WarmUp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handsOverTheLoadedViewOnce();
    void loadKeepsTheHandedOverPage();
    void waitingViewIsNoProgramWindow();
    void viewNeverTakenGoesWithTheWarmUp();
    void handedOverViewIsMetAnewInsideItsWindow();
    void coldViewWithoutWarmUp();
};

// Milliseconds allowed for the web engine to finish a load.
static constexpr int EngineTimeout = 30000;

// Returns the first top-level WebBrowser, or null when none exists.
static WebBrowser *waitingView()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *view = qobject_cast<WebBrowser *>(window))
            return view;
    }
    return nullptr;
}

void tst_WarmUp::handsOverTheLoadedViewOnce()
{
    const QString address = StartPage::address(QCoreApplication::applicationFilePath());
    WarmUp warmUp;
    warmUp.start(address);
    QWidget window;
    auto *view = qobject_cast<WebBrowser *>(warmUp.takeView(&window));
    QVERIFY(view);
    QCOMPARE(view->parentWidget(), &window);
    // Once taken, the view must not carry WA_DontShowOnScreen.
    QVERIFY(!view->testAttribute(Qt::WA_DontShowOnScreen));
    QVERIFY(warmUp.handedOver(address));
    // The address must match exactly; one character more is another page.
    QVERIFY(!warmUp.handedOver(address + QLatin1String("x")));
    // A second takeView returns null, and starting again after the hand-over does not make a new
    // view either.
    QVERIFY(!warmUp.takeView(&window));
    // Started again after the hand-over, it makes no second view.
    warmUp.start(address);
    QVERIFY(!warmUp.takeView(&window));
}

void tst_WarmUp::loadKeepsTheHandedOverPage()
{
    TestPlatform platform(true);
    const QString address = StartPage::address(platform.path);
    WarmUp warmUp;
    warmUp.start(address);
    WebBrowser *view = waitingView();
    QVERIFY(view);
    QSignalSpy finished(view, &WebBrowser::loadFinished);
    // Waits for the warm load to finish before the form exists, so the hand-over meets a loaded
    // page.
    QVERIFY(finished.wait(EngineTimeout));
    // pageChanged is counted only from here, so the warm load itself is not included.
    QSignalSpy started(view, &WebBrowser::pageChanged);

    // The main window takes the warm view, and its Load does not load the same address again...
    Form1 form(platform, &warmUp);
    QCOMPARE(form.WebBrowser1(), view);
    // Half a second without pageChanged, a single history entry and no way back show that the form
    // did not load the address again.
    QVERIFY(!started.wait(500));
    QCOMPARE(view->historyCount(), 1);
    QVERIFY(!view->GoBack());
    // ...while Start Page later loads the book afresh.
    QString again = address;
    // Navigating to the same address on purpose must load it and add a second history entry.
    QVERIFY(view->Navigate(again));
    QCOMPARE(started.count(), 1);
    QCOMPARE(view->historyCount(), 2);
}

void tst_WarmUp::waitingViewIsNoProgramWindow()
{
    WarmUp warmUp;
    warmUp.start(StartPage::address(QCoreApplication::applicationFilePath()));
    QVERIFY(waitingView());
    // The waiting view is visible, yet Lifetime must not count it as an open window.
    QVERIFY(waitingView()->isVisible());
    // Else a splash closed early would leave a program with no window that never ends.
    QVERIFY(!Lifetime::anyWindowOpen());
}

void tst_WarmUp::viewNeverTakenGoesWithTheWarmUp()
{
    // A QPointer becomes null when its object is destroyed, so it can still be checked after the
    // WarmUp's scope ends.
    QPointer<WebBrowser> view;
    {
        WarmUp warmUp;
        warmUp.start(StartPage::address(QCoreApplication::applicationFilePath()));
        view = waitingView();
        QVERIFY(view);
    }
    QVERIFY(view.isNull());
}

// A screen reader meets the book while it waits, before the main window takes it; afterwards
// it must find the book inside that window, where the window's title is read.
void tst_WarmUp::handedOverViewIsMetAnewInsideItsWindow()
{
    WarmUp warmUp;
    warmUp.start(StartPage::address(QCoreApplication::applicationFilePath()));
    WebBrowser *waiting = waitingView();
    QVERIFY(waiting);
    // The accessible id that the book view had while it waited.
    const QAccessible::Id metWaiting = QAccessible::uniqueId(QAccessible::queryAccessibleInterface(waiting->bookView()));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Ambervale"));
    QCOMPARE(warmUp.takeView(&window), waiting);
    // After the hand-over the old id leads nowhere, and the book gets a new id.
    QVERIFY(!QAccessible::accessibleInterface(metWaiting));
    QAccessibleInterface *book = QAccessible::queryAccessibleInterface(waiting->bookView());
    QVERIFY(book);
    QVERIFY(QAccessible::uniqueId(book) != metWaiting);
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(&window);
    QStringList chain;
    // Walks up from the book to the window's interface, recording the class of each object in
    // between. Only the WebBrowser may lie between them.
    for (QAccessibleInterface *up = book->parent(); up && up != shown; up = up->parent())
        chain.append(up->object() ? QString::fromLatin1(up->object()->metaObject()->className()) : QString());
    QVERIFY2(chain == QStringList{QStringLiteral("WebBrowser")}, qPrintable(chain.join(u" < ")));
    QCOMPARE(shown->text(QAccessible::Name), QStringLiteral("Ambervale"));
}

void tst_WarmUp::coldViewWithoutWarmUp()
{
    TestPlatform platform(true);
    // Without a WarmUp the form makes its own view, which must load a page under the res: scheme.
    Form1 form(platform, nullptr);
    auto *view = qobject_cast<WebBrowser *>(form.WebBrowser1());
    QVERIFY(view);
    QSignalSpy finished(view, &WebBrowser::loadFinished);
    QVERIFY(finished.wait(EngineTimeout));
    QCOMPARE(view->url().scheme(), QStringLiteral("res"));
}

AMBERVALE_TEST_MAIN(tst_WarmUp)
#include "tst_warmup.moc"
