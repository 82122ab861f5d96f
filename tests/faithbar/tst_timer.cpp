/*
 * Tests Timer on a manual clock: arming and disarming, how periods are counted, the order in which
 * several due timers are delivered, and destruction during or after delivery. rules applies timed
 * steps to one timer, advances to a final moment and compares the delivery moments. deliveryOrder
 * arms several timers, holds the clock at a moment without delivering, may deliver one timer by
 * hand through the clock's TimerQueue, and then lets the rest run.
 */
#include "faithbar/timer.h"
#include "faithbar/timerqueue.h"
#include "manualclock.h"

#include <QtTest>

#include <QPointer>

#include <memory>

namespace {

enum class Action {
    Arm,
    Disarm,
    // The clock reaches the moment while the event loop is busy: nothing is delivered yet.
    Hold,
};

// One scripted action, taken at moment `at` in milliseconds.
struct Step
{
    qint64 at;
    Action action;
};

// A timer's rank, its interval in milliseconds, and the moment it is armed.
struct TimerSetup
{
    int rank;
    int interval;
    qint64 armedAt;
};

// Moves the clock to the step's moment, delivering what falls due on the way unless held.
void reach(ManualClock &clock, const Step &step)
{
    // Hold jumps with setNow so expiries become due undelivered. Other actions advance and deliver
    // on the way. A step at or before the current moment leaves the clock where it is.
    if (step.action == Action::Hold)
        clock.setNow(step.at);
    else if (step.at > clock.now())
        clock.advanceTo(step.at);
}

} // namespace

// QFETCH needs these list types registered as metatypes.
Q_DECLARE_METATYPE(QList<Step>)
Q_DECLARE_METATYPE(QList<TimerSetup>)

class tst_Timer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rules_data();
    void rules();
    void deliveryOrder_data();
    void deliveryOrder();
    void handlerMayDestroyTheTimers();
    void timersOutliveTheirClock();
};

void tst_Timer::rules_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<qint64>("until");
    QTest::addColumn<QList<qint64>>("deliveries");
    QTest::addColumn<bool>("armedAtEnd");

    using enum Action;
    QTest::newRow("armed timer fires at the end of each period")
            << 1000 << QList<Step>{{0, Arm}} << qint64(3500) << QList<qint64>{1000, 2000, 3000} << true;
    QTest::newRow("period counts from the moment of arming")
            << 1000 << QList<Step>{{250, Arm}} << qint64(1500) << QList<qint64>{1250} << true;
    // Armed at 0 and held until 1400, it delivers at 1400; the next expiry is still 2000, not
    // 2400.
    QTest::newRow("late delivery does not shift the next period")
            << 1000 << QList<Step>{{0, Arm}, {1400, Hold}} << qint64(2500) << QList<qint64>{1400, 2000} << true;
    QTest::newRow("disarming stops it at once")
            << 1000 << QList<Step>{{0, Arm}, {999, Disarm}} << qint64(5000) << QList<qint64>{} << false;
    QTest::newRow("disarming drops a due, undelivered expiry")
            << 1000 << QList<Step>{{0, Arm}, {1500, Hold}, {1500, Disarm}} << qint64(5000) << QList<qint64>{}
            << false;
    // Disarmed at 400 and re-armed at 700, it fires at 1700.
    QTest::newRow("re-arming starts a fresh period")
            << 1000 << QList<Step>{{0, Arm}, {400, Disarm}, {700, Arm}} << qint64(2000) << QList<qint64>{1700}
            << true;
    QTest::newRow("disarm and arm while due: expiry dropped, fresh period")
            << 1000 << QList<Step>{{0, Arm}, {1000, Hold}, {1000, Disarm}, {1000, Arm}} << qint64(2500)
            << QList<qint64>{2000} << true;
    // Re-arming at 600 does not restart the period, so it still fires at 1000.
    QTest::newRow("arming an armed timer keeps its running period")
            << 1000 << QList<Step>{{0, Arm}, {600, Arm}} << qint64(1500) << QList<qint64>{1000} << true;
    QTest::newRow("arming an armed timer keeps its due expiry")
            << 1000 << QList<Step>{{0, Arm}, {1400, Hold}, {1400, Arm}} << qint64(1900) << QList<qint64>{1400}
            << true;
    QTest::newRow("disarming a disarmed timer changes nothing")
            << 1000 << QList<Step>{{0, Arm}, {300, Disarm}, {500, Disarm}, {800, Arm}} << qint64(2500)
            << QList<qint64>{1800} << true;
    QTest::newRow("disarming a timer never armed changes nothing")
            << 1000 << QList<Step>{{200, Disarm}, {300, Arm}} << qint64(1500) << QList<qint64>{1300} << true;
    // With interval 0 nothing is ever delivered, but the timer still reports itself armed.
    QTest::newRow("zero interval stays silent")
            << 0 << QList<Step>{{0, Arm}} << qint64(5000) << QList<qint64>{} << true;
}

void tst_Timer::rules()
{
    QFETCH(int, interval);
    QFETCH(QList<Step>, steps);
    QFETCH(qint64, until);
    QFETCH(QList<qint64>, deliveries);
    QFETCH(bool, armedAtEnd);

    ManualClock clock;
    Timer timer(clock, 1);
    timer.setInterval(interval);
    QList<qint64> delivered;
    connect(&timer, &Timer::timeout, this, [&] { delivered.append(clock.now()); });

    // Every step first moves the clock as reach decides; only then is the action applied.
    for (const Step &step : steps) {
        reach(clock, step);
        if (step.action == Action::Arm)
            timer.setEnabled(true);
        else if (step.action == Action::Disarm)
            timer.setEnabled(false);
    }
    clock.advanceTo(until);

    QCOMPARE(delivered, deliveries);
    QCOMPARE(timer.isEnabled(), armedAtEnd);
}

void tst_Timer::deliveryOrder_data()
{
    QTest::addColumn<QList<TimerSetup>>("timers");
    QTest::addColumn<qint64>("heldAt");
    // Index of a timer delivered ahead of the others at heldAt, or -1.
    QTest::addColumn<int>("first");
    QTest::addColumn<bool>("firstWasDue");
    // Index of a timer that the first handler to run disarms, or -1.
    QTest::addColumn<int>("disarmedByFirstHandler");
    QTest::addColumn<QList<int>>("order");

    // Ranks 3, 1 and 2 are all due at 1000, so delivery goes by rank: indices 1, 2, 0.
    QTest::newRow("due together: by rank, not by creation")
            << QList<TimerSetup>{{3, 1000, 0}, {1, 1000, 0}, {2, 1000, 0}} << qint64(1000) << -1 << false << -1
            << QList<int>{1, 2, 0};
    QTest::newRow("earliest due first, whatever the rank")
            << QList<TimerSetup>{{1, 1000, 0}, {2, 400, 0}, {3, 700, 0}} << qint64(1000) << -1 << false << -1
            << QList<int>{1, 2, 0};
    // Indices 0 and 1 are due at 1000, index 2 at 1200. Held at 1500, all three go by due moment,
    // and the equal pair goes by creation, so the lower rank 4 comes last.
    QTest::newRow("same moment, same rank: by creation")
            << QList<TimerSetup>{{5, 1000, 0}, {5, 1000, 0}, {4, 1000, 200}} << qint64(1500) << -1 << false << -1
            << QList<int>{0, 1, 2};
    // Index 0's handler disarms index 1, so its due expiry is dropped: only 0 and 2 arrive.
    QTest::newRow("a handler's disarm drops what was due with it")
            << QList<TimerSetup>{{1, 1000, 0}, {2, 1000, 0}, {3, 1000, 0}} << qint64(1000) << -1 << false << 1
            << QList<int>{0, 2};
    QTest::newRow("a due timer delivered first, the rest in order")
            << QList<TimerSetup>{{1, 1000, 0}, {2, 1000, 0}, {3, 1000, 0}} << qint64(1000) << 2 << true << -1
            << QList<int>{2, 0, 1};
    // Index 1 is armed at 500 and not due until 1500, so at 1000 deliverIfDue returns false; index
    // 0 arrives at 1000 and index 1 at 1500.
    QTest::newRow("a timer not yet due cannot go first")
            << QList<TimerSetup>{{1, 1000, 0}, {2, 1000, 500}} << qint64(1000) << 1 << false << -1
            << QList<int>{0, 1};
}

void tst_Timer::deliveryOrder()
{
    QFETCH(QList<TimerSetup>, timers);
    QFETCH(qint64, heldAt);
    QFETCH(int, first);
    QFETCH(bool, firstWasDue);
    QFETCH(int, disarmedByFirstHandler);
    QFETCH(QList<int>, order);

    ManualClock clock;
    std::vector<std::unique_ptr<Timer>> created;
    QList<int> delivered;
    for (const TimerSetup &setup : timers) {
        auto timer = std::make_unique<Timer>(clock, setup.rank);
        timer->setInterval(setup.interval);
        const int index = int(created.size());
        Timer *self = timer.get();
        connect(self, &Timer::timeout, this, [&, self, index] {
            // Each handler disarms its own timer so it is delivered once.
            self->setEnabled(false);
            // Only the handler that runs first disarms the chosen timer.
            if (delivered.isEmpty() && disarmedByFirstHandler >= 0)
                created[disarmedByFirstHandler]->setEnabled(false);
            delivered.append(index);
        });
        created.push_back(std::move(timer));
    }
    for (int index = 0; index < timers.size(); ++index) {
        // setNow sets each timer's arming moment without delivering anything in between.
        clock.setNow(timers[index].armedAt);
        created[index]->setEnabled(true);
    }

    clock.setNow(heldAt);
    if (first >= 0)
        QCOMPARE(TimerQueue::of(clock).deliverIfDue(created[first].get()), firstWasDue);
    // Ten more seconds lets every remaining expiry arrive.
    clock.advanceTo(heldAt + 10000);

    QCOMPARE(delivered, order);
}

void tst_Timer::handlerMayDestroyTheTimers()
{
    ManualClock clock;
    auto *owner = new QObject;
    QPointer<QObject> alive(owner);
    int deliveries = 0;
    for (int rank = 1; rank <= 3; ++rank) {
        auto *timer = new Timer(clock, rank, owner);
        timer->setInterval(1000);
        timer->setEnabled(true);
        connect(timer, &Timer::timeout, this, [&] {
            ++deliveries;
            // All three timers fall due together at 1000. The first handler deletes the owner and
            // every timer with it, and the others must never deliver.
            delete owner;
        });
    }

    clock.advanceTo(10000);

    QVERIFY(!alive);
    QCOMPARE(deliveries, 1);
}

void tst_Timer::timersOutliveTheirClock()
{
    auto clock = std::make_unique<ManualClock>();
    Timer timer(*clock, 1);
    timer.setInterval(1000);
    timer.setEnabled(true);
    // The clock is destroyed while the timer is armed. Later calls must still work, and the timer
    // must keep its armed state.
    clock.reset();

    timer.setEnabled(false);
    timer.setEnabled(true);
    timer.setInterval(2000);
    QVERIFY(timer.isEnabled());
}

// The faith bar reads no document, so the res: scheme of the common test main is not needed.
QTEST_MAIN(tst_Timer)
#include "tst_timer.moc"
