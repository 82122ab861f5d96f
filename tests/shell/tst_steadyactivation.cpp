/*
 * Tests that a SteadyActivation attached to a window keeps out the focus events a popup causes on
 * the window's QWindow, while Tab and Shift+Tab focus still gets through. A real change of
 * activation between two windows must still be signalled. A FocusEvents filter on the QWindow
 * counts the focus events that reach it. Each test function gets a fresh window from init and
 * loses it in cleanup.
 */
#include "shell/steadyactivation.h"

#include <QtTest>
#include <QFocusEvent>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace {

// Counts the focus events that reach a window: the toolkit tells assistive technology of the
// window's activation on each.
class FocusEvents : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Adds 1 for FocusIn or FocusOut and 0 for anything else. Returning false lets every event
        // go on.
        count += event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
        return false;
    }
};

} // namespace

class tst_SteadyActivation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void focusEventsReachTheWindowOnlyWhenItsActivationChanges_data();
    void focusEventsReachTheWindowOnlyWhenItsActivationChanges();
    void activationItselfIsAlwaysTold();

private:
    // m_other is made only by the test that needs a second window. cleanup destroys it before
    // m_window.
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<QWidget> m_other;
    FocusEvents m_reached;
};

void tst_SteadyActivation::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(200, 100);
    // Passed the window as its parent.
    new SteadyActivation(m_window.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_reached.count = 0;
    // A widget's QWindow exists only once the widget is shown, so the counting filter goes on
    // after the wait. The count is reset just before, so each test counts from zero.
    m_window->windowHandle()->installEventFilter(&m_reached);
}

void tst_SteadyActivation::cleanup()
{
    m_other.reset();
    m_window.reset();
}

void tst_SteadyActivation::focusEventsReachTheWindowOnlyWhenItsActivationChanges_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("reaches");
    // Focus changes caused by a popup must not reach the window, including the return that the
    // window system reports with ActiveWindowFocusReason. Only keyboard moves into the window may
    // reach it.
    QTest::newRow("a menu opens") << int(QEvent::FocusOut) << int(Qt::PopupFocusReason) << false;
    QTest::newRow("back from a menu") << int(QEvent::FocusIn) << int(Qt::PopupFocusReason) << false;
    QTest::newRow("back from a menu, as the window system says") << int(QEvent::FocusIn)
                                                                 << int(Qt::ActiveWindowFocusReason) << false;
    QTest::newRow("Tab into the window") << int(QEvent::FocusIn) << int(Qt::TabFocusReason) << true;
    QTest::newRow("Shift+Tab into the window") << int(QEvent::FocusIn) << int(Qt::BacktabFocusReason) << true;
}

void tst_SteadyActivation::focusEventsReachTheWindowOnlyWhenItsActivationChanges()
{
    QFETCH(int, type);
    QFETCH(int, reason);
    QFETCH(bool, reaches);
    // Sending a made-up event straight to the QWindow tests each reason without opening a real
    // popup.
    QFocusEvent focus(static_cast<QEvent::Type>(type), static_cast<Qt::FocusReason>(reason));
    QCoreApplication::sendEvent(m_window->windowHandle(), &focus);
    QCOMPARE(m_reached.count, reaches ? 1 : 0);
}

// Another window takes the activation and gives it back: both changes are told.
void tst_SteadyActivation::activationItselfIsAlwaysTold()
{
    QSignalSpy changes(m_window->windowHandle(), &QWindow::activeChanged);
    m_other = std::make_unique<QWidget>();
    m_other->resize(100, 100);
    m_other->show();
    m_other->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_other.get()));
    QVERIFY(!m_window->isActiveWindow());
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // At least two activeChanged signals: one when the window loses activation and one when it
    // gets it back.
    QVERIFY(changes.size() >= 2);
    // Still the window is named once more only when it really is activated again.
    QFocusEvent back(QEvent::FocusIn, Qt::PopupFocusReason);
    // Even after a real reactivation, a FocusIn from a popup adds nothing.
    const int before = m_reached.count;
    QCoreApplication::sendEvent(m_window->windowHandle(), &back);
    QCOMPARE(m_reached.count, before);
}

QTEST_MAIN(tst_SteadyActivation)
#include "tst_steadyactivation.moc"
