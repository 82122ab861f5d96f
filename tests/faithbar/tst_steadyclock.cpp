/*
 * Tests the real steady clock. wakeAt asks for the woken signal at a moment in milliseconds of the
 * clock's own now(). The tests check that the signal never comes early, that a later request
 * replaces an earlier one, and that several timers due together are all delivered through the
 * event loop. QTRY_COMPARE spins the event loop until the condition holds or its timeout passes.
 */
#include "faithbar/steadyclock.h"
#include "faithbar/timer.h"

#include <QtTest>

class tst_SteadyClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wakesNoEarlierThanAsked_data();
    void wakesNoEarlierThanAsked();
    void laterRequestReplacesEarlier();
    void timersDueTogetherAllArrive();
};

void tst_SteadyClock::wakesNoEarlierThanAsked_data()
{
    QTest::addColumn<qint64>("delay");

    // A moment already past must still wake, once.
    QTest::newRow("moment already past") << qint64(-1000);
    QTest::newRow("now") << qint64(0);
    QTest::newRow("a few milliseconds on") << qint64(7);
    QTest::newRow("tens of milliseconds on") << qint64(40);
}

void tst_SteadyClock::wakesNoEarlierThanAsked()
{
    QFETCH(qint64, delay);

    SteadyClock clock;
    QList<qint64> wokenAt;
    connect(&clock, &Clock::woken, this, [&] { wokenAt.append(clock.now()); });
    const qint64 moment = clock.now() + delay;
    clock.wakeAt(moment);

    QTRY_COMPARE(wokenAt.size(), 1);
    // The moment read in the woken handler must not be before the requested one.
    QVERIFY2(wokenAt.first() >= moment, qPrintable(QStringLiteral("woken at %1 for %2").arg(wokenAt.first()).arg(moment)));
}

void tst_SteadyClock::laterRequestReplacesEarlier()
{
    SteadyClock clock;
    QList<qint64> wokenAt;
    connect(&clock, &Clock::woken, this, [&] { wokenAt.append(clock.now()); });
    const qint64 start = clock.now();
    clock.wakeAt(start + 2);
    // The second request replaces the first: only one wake, no earlier than start + 60.
    clock.wakeAt(start + 60);

    QTRY_COMPARE(wokenAt.size(), 1);
    QVERIFY(wokenAt.first() >= start + 60);
}

void tst_SteadyClock::timersDueTogetherAllArrive()
{
    SteadyClock clock;
    QList<int> delivered;
    std::vector<std::unique_ptr<Timer>> timers;
    for (int rank = 1; rank <= 3; ++rank) {
        auto timer = std::make_unique<Timer>(clock, rank);
        Timer *self = timer.get();
        connect(self, &Timer::timeout, this, [&delivered, self] {
            // Each handler disarms its own timer, so each delivers once.
            self->setEnabled(false);
            delivered.append(self->rank());
        });
        timers.push_back(std::move(timer));
    }
    const qint64 start = clock.now();
    for (const auto &timer : timers) {
        timer->setInterval(20);
        timer->setEnabled(true);
    }

    // Each delivery asks the event loop for the next: none may be left waiting.
    QTRY_COMPARE(delivered, (QList<int>{1, 2, 3}));
    // None of the three may be delivered before its 20 ms period ends.
    QVERIFY(clock.now() >= start + 20);
}

QTEST_MAIN(tst_SteadyClock)
#include "tst_steadyclock.moc"
