/*
 * Tests the chain of twenty one-minute timers that writes quotations into a status panel, driving
 * it with a manual clock so each expiry lands on an exact millisecond. A Window fixture owns the
 * chain through a plain QObject. It records every text written, with its moment and quotation
 * number, and every error. After each timer's handler it also records which timers are armed.
 * Tests move the clock with advanceTo, which delivers expiries on the way, or with setNow, which
 * jumps without delivering to model a busy event loop; deliverIfDue then hands one timer its
 * expiry ahead of the others.
 */
#include "faithbar/quotationchain.h"
#include "faithbar/quotations.h"
#include "faithbar/timer.h"
#include "manualclock.h"
#include "common/guard.h"

#include <QtTest>

#include <QLabel>
#include <QPointer>
#include <QStatusBar>

#include <utility>

namespace {

// One minute in milliseconds, the same 60000 interval timersAsCreated checks on every timer.
constexpr qint64 minute = 60000;
// Twenty-four hours, far past the twentieth minute, so advancing here lets whatever is left of the
// chain run out.
constexpr qint64 longAfterTheEnd = 24 * 60 * minute;

using Shown = std::pair<qint64, int>; // moment in ms, quotation number (0: not a quotation)
using Shows = QList<Shown>;

// Maps a written text back to its quotation number by comparing it with each of the QuotationCount
// texts in turn; any other text, such as the opening quotation, gives 0.
int numberOf(const QString &text)
{
    for (int number = 1; number <= QuotationCount; ++number) {
        if (text == quotation(number))
            return number;
    }
    return 0;
}

// A main window in miniature: owns the chain, records what goes into panel 1 and which timers
// are armed after each handler.
struct Window
{
    Window()
    {
        // The chain's parent is owner, so deleting owner destroys the chain and the QPointer chain
        // turns null, which stopsWithItsOwner and handlerFailureIsARuntimeError check.
        chain = new QuotationChain(
                clock,
                [this](const QString &text) {
                    // writePanel runs before anything is recorded, so when it throws, the failing
                    // quotation never reaches texts or shows.
                    if (writePanel)
                        writePanel(text);
                    texts.append(text);
                    shows.append({clock.now(), numberOf(text)});
                },
                [this](const QString &message) {
                    // Errors are stamped with the clock's moment. The default reportRuntimeError
                    // then deletes owner, taking the chain and its timers with it.
                    errors.append({clock.now(), message});
                    if (reportRuntimeError)
                        reportRuntimeError();
                },
                owner);
        // Connected after the chain's own handlers, so these run once each handler is done.
        for (int number = 1; number <= QuotationCount; ++number)
            QObject::connect(chain->timer(number), &Timer::timeout, owner, [this] { armedAfter.append(armed()); });
    }
    // owner is a QPointer, so if a test or the error report already deleted it, it reads null here
    // and the delete does nothing.
    ~Window() { delete owner; }

    // Collects the numbers of the enabled timers in ascending order, so a result of {n + 1} means
    // exactly that one successor is armed.
    QList<int> armed() const
    {
        QList<int> numbers;
        for (int number = 1; number <= QuotationCount; ++number) {
            if (chain->timer(number)->isEnabled())
                numbers.append(number);
        }
        return numbers;
    }

    ManualClock clock;
    // Held as a QPointer so that deletion elsewhere leaves null rather than a dangling pointer.
    QPointer<QObject> owner = new QObject;
    QPointer<QuotationChain> chain;
    std::function<void(const QString &)> writePanel;
    // As the program's end would.
    std::function<void()> reportRuntimeError = [this] { delete owner; };
    QStringList texts;
    Shows shows;
    QList<QList<int>> armedAfter;
    QList<std::pair<qint64, QString>> errors;
};

// The first-step table: what shows when Timer<first> takes over the chain at one minute.
Shows expectedAfterFirst(int first)
{
    // For first = 3: 3 and 4 both at 60000, 5 at 120000, and so on to 20 at 17 minutes. For first
    // = 1: each number n at n minutes. For first = 20 the list holds only {60000, 20}.
    Shows shows{{minute, first}};
    if (first == 1 || first == 2) {
        // The successor restarts: one minute per quotation from here on.
        for (int number = first + 1; number <= QuotationCount; ++number)
            shows.append({(number - first + 1) * minute, number});
    } else if (first < QuotationCount) {
        // The successor's period, running since load, ends at this very moment.
        shows.append({minute, first + 1});
        // From here each quotation comes one minute after the one before it.
        for (int number = first + 2; number <= QuotationCount; ++number)
            shows.append({(number - first) * minute, number});
    }
    return shows;
}

} // namespace

// Each private slot is run by QTEST_MAIN; a slot named with _data supplies the rows for the slot
// of the same name.
class tst_QuotationChain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timersAsCreated();
    void texts_data();
    void texts();
    void openingQuotationStaysForTheFirstMinute();
    void armedTogetherWhileTheClockTicks();
    void firstStep_data();
    void firstStep();
    void steadyChainCountsFromEachHandler_data();
    void steadyChainCountsFromEachHandler();
    void chainRunsWhileTheFaithBarIsHidden();
    void stopsWithItsOwner_data();
    void stopsWithItsOwner();
    void handlerFailureIsARuntimeError_data();
    void handlerFailureIsARuntimeError();
};

void tst_QuotationChain::timersAsCreated()
{
    Window window;

    QStringList names;
    // Direct children come back in the order they were added, so the list also checks creation
    // order.
    const auto timers = window.chain->findChildren<Timer *>(Qt::FindDirectChildrenOnly);
    for (const Timer *timer : timers) {
        names.append(timer->objectName());
        QCOMPARE(timer->interval(), 60000);
        QVERIFY(timer->isEnabled());
    }
    QStringList created;
    // The expected order runs from Timer20 down to Timer1.
    for (int number = 20; number >= 1; --number)
        created.append(QStringLiteral("Timer%1").arg(number));
    QCOMPARE(names, created);
    QCOMPARE(window.chain->timer(7)->objectName(), QStringLiteral("Timer7"));
    // Numbers outside 1..20 give a null timer rather than an error.
    QVERIFY(!window.chain->timer(0));
    QVERIFY(!window.chain->timer(21));
}

void tst_QuotationChain::texts_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");

    const char *const texts[] = {
        "God will dare to do the impossible in your life if you dare to step across the faith line. - Dravonel",
        "Faith is the only thing in the world where there is true equal opportunity. - Ulmster",
        "Faith, like light, should always be simple and unbending. - Brennick",
        "Faith is believing God more than we believe our feelings, more than our apprehensions. - Halvardine",
        "Faith is not belief without proof, but trust without reservation. - Anonymous",
        "Words...carry faith or fear, and they produce after their kind. - Ostrevan",
        "The gift of faith comes on you and changes you into what God needs you to be at that moment. Ivandrel",
        "Hope says, I wll get it sometime. Faith says, I have it now. - Gorvath",
        "Real faith in God simply says about one's self what the Word says. - Pellucar",
        "Living by faith is not something you try. It's a lifestyle. - Dravonel",
        "Take a faith stand, then refuse to let the devil talk to you about that situation anymore. - Merricott",
        "Faith is the audacity that rejoices in the fact that God cannot break His own Word. - Palendor",
        "We are to live by faith because the Word of God commands us to live that way. - Quillon",
        "Faith will turn every defeat into victory. It is God's formula. - Ferelith",
        "Feed your faith and your doubts will starve to death. - Anonymous",
        "When God tell you to take a step of fatih, He has a plan and a reward in mind. - Tamberlyn",
        "Faith does not deny fact; it changes it. - Corvage",
        "Be faithful [to walk] in those [revealations] God has already given you. - Ferelith",
        "Faith is just letting God do what He says He will do. - Halvardine",
        "Without faith it is impossible to please God. - Hebrews 11:6",
    };
    // Rows are named Timer1..Timer20; the text for number n is at index n - 1.
    for (int number = 1; number <= 20; ++number)
        QTest::addRow("Timer%d", number) << number << QString::fromLatin1(texts[number - 1]);
}

void tst_QuotationChain::texts()
{
    QFETCH(int, number);
    QFETCH(QString, text);

    Window window;
    // At one minute every timer is due, so deliverIfDue(number) puts that timer ahead of the rest
    // and its text is the first one written.
    window.clock.setNow(minute);
    QVERIFY(window.chain->deliverIfDue(number));

    QVERIFY(!window.texts.isEmpty());
    QCOMPARE(window.texts.first(), text);
}

void tst_QuotationChain::openingQuotationStaysForTheFirstMinute()
{
    Window window;
    // The faith bar is created after the timers, as in the main window.
    QStatusBar bar;
    auto *panel = new QLabel(&bar);
    bar.addWidget(panel);
    window.writePanel = [panel](const QString &text) { panel->setText(text); };
    panel->setText(QString::fromLatin1(OpeningQuotation));

    // No period ends before 60000 ms, so advancing to 59999 delivers nothing and the opening text
    // stays.
    window.clock.advanceTo(minute - 1);
    // Nothing written over it yet: the chain waits, all twenty armed, for the end of the minute.
    QVERIFY(window.texts.isEmpty());
    QList<int> all;
    for (int number = 1; number <= QuotationCount; ++number)
        all.append(number);
    QCOMPARE(window.armed(), all);
    // The clock has been asked to wake at 60000, the moment all twenty periods end together.
    QVERIFY(window.clock.pendingWake());
    QCOMPARE(*window.clock.pendingWake(), minute);

    window.clock.advanceTo(minute);
    // Left alone, Timer1 goes first among the timers due together, so quotation 1 replaces the
    // opening text.
    QCOMPARE(panel->text(), quotation(1));
}

void tst_QuotationChain::firstStep_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<Shows>("expected");

    // Left alone, the expiries due together go by timer number.
    QTest::newRow("left alone: Timer1 first") << 0 << expectedAfterFirst(1);
    // Row 0 expects the same timeline as Timer1 going first.
    for (int first = 1; first <= 20; ++first)
        QTest::addRow("Timer%d first", first) << first << expectedAfterFirst(first);
}

void tst_QuotationChain::firstStep()
{
    QFETCH(int, first);
    QFETCH(Shows, expected);

    Window window;
    window.clock.setNow(minute - 1);
    // One millisecond early, nothing is due, so deliverIfDue returns false and delivers nothing.
    // max(first, 1) keeps row 0's number in range.
    QVERIFY(!window.chain->deliverIfDue(std::max(first, 1)));
    window.clock.setNow(minute);
    // Row 0 skips the manual delivery and lets the clock order the due timers itself.
    if (first > 0)
        QVERIFY(window.chain->deliverIfDue(first));
    window.clock.advanceTo(longAfterTheEnd);

    QCOMPARE(window.shows, expected);
    // Exactly the successor is armed after each handler; nothing after Timer20's.
    QList<QList<int>> armedAfter;
    // After the handler for quotation n only n + 1 is armed. For example, with first = 3 the
    // records read {4}, {5}, … and end with {} after 20.
    for (const Shown &shown : std::as_const(expected))
        armedAfter.append(shown.second < 20 ? QList<int>{shown.second + 1} : QList<int>{});
    QCOMPARE(window.armedAfter, armedAfter);
    // Once the chain has finished, no timer is left armed.
    QCOMPARE(window.armed(), QList<int>{});
    QVERIFY(window.errors.isEmpty());
}

void tst_QuotationChain::steadyChainCountsFromEachHandler_data()
{
    QTest::addColumn<int>("lateNumber");
    QTest::addColumn<qint64>("lateAt");

    // The event loop is busy when quotation <lateNumber> comes due, until lateAt.
    QTest::newRow("first step late") << 1 << qint64(65000);
    // For example, quotation 3 late until 200000: 1 at 60000, 2 at 120000, 3 at 200000, 4 at
    // 260000, and 20 at 1220000.
    QTest::newRow("mid chain late") << 3 << qint64(200000);
    QTest::newRow("last step late") << 20 << qint64(1500000);
}

void tst_QuotationChain::steadyChainCountsFromEachHandler()
{
    QFETCH(int, lateNumber);
    QFETCH(qint64, lateAt);

    Window window;
    // Delivers every quotation before lateNumber on its minute and stops 1 ms before lateNumber
    // comes due.
    window.clock.advanceTo(lateNumber * minute - 1);
    // Jumps past the due moment without delivering, as a busy event loop would. The next advance
    // then delivers the late quotation at lateAt.
    window.clock.setNow(lateAt);
    window.clock.advanceTo(longAfterTheEnd);

    Shows expected;
    for (int number = 1; number <= QuotationCount; ++number) {
        // Quotations before the late one keep their minutes. From the late one on, each counts
        // from lateAt: lateAt + (number - lateNumber) minutes.
        expected.append({number < lateNumber ? number * minute : lateAt + (number - lateNumber) * minute,
                         number});
    }
    QCOMPARE(window.shows, expected);
}

void tst_QuotationChain::chainRunsWhileTheFaithBarIsHidden()
{
    Window window;
    QWidget form;
    auto *bar = new QStatusBar(&form);
    auto *panel = new QLabel(bar);
    bar->addWidget(panel);
    window.writePanel = [panel](const QString &text) { panel->setText(text); };
    form.show();
    bar->hide();

    // At 2.5 minutes quotations 1 and 2 have been written even though the bar is hidden.
    window.clock.advanceTo(2 * minute + 30000);
    QVERIFY(!panel->isVisible());
    QCOMPARE(panel->text(), quotation(2));

    bar->show();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->text(), quotation(2));
    // Quotation 3 still comes at exactly three minutes after the bar is shown again.
    window.clock.advanceTo(3 * minute);
    QCOMPARE(panel->text(), quotation(3));
}

void tst_QuotationChain::stopsWithItsOwner_data()
{
    QTest::addColumn<qint64>("closedAt");
    // The expiries due at closedAt are still waiting for the event loop.
    QTest::addColumn<bool>("dueUndelivered");
    QTest::addColumn<int>("shownBefore");

    QTest::newRow("before the first step") << qint64(30000) << false << 0;
    QTest::newRow("all twenty due, none delivered") << minute << true << 0;
    QTest::newRow("mid chain") << 2 * minute + 30000 << false << 2;
    // At five minutes quotations 1 to 4 have shown, and 5 is due but still undelivered when the
    // owner goes.
    QTest::newRow("next one due, not delivered") << 5 * minute << true << 4;
    QTest::newRow("after the last quotation") << 21 * minute << false << 20;
}

void tst_QuotationChain::stopsWithItsOwner()
{
    QFETCH(qint64, closedAt);
    QFETCH(bool, dueUndelivered);
    QFETCH(int, shownBefore);

    Window window;
    // Advancing to 1 ms before closedAt and then jumping there leaves the expiries due at closedAt
    // waiting, undelivered.
    if (dueUndelivered) {
        window.clock.advanceTo(closedAt - 1);
        window.clock.setNow(closedAt);
    } else {
        window.clock.advanceTo(closedAt);
    }
    QCOMPARE(window.shows.size(), shownBefore);

    // Deleting the owner must destroy the chain. Any expiries still due must then never run a
    // handler or report an error.
    delete window.owner;
    QVERIFY(!window.chain);
    window.clock.advanceTo(longAfterTheEnd);

    QCOMPARE(window.shows.size(), shownBefore);
    QVERIFY(window.errors.isEmpty());
}

void tst_QuotationChain::handlerFailureIsARuntimeError_data()
{
    QTest::addColumn<int>("failingNumber");
    // Whether the report ends the program at once, or first waits in a message box while the
    // event loop runs on.
    QTest::addColumn<bool>("endsAtOnce");

    QTest::newRow("first quotation, program ends") << 1 << true;
    QTest::newRow("first quotation, report on screen") << 1 << false;
    QTest::newRow("Timer5's quotation, program ends") << 5 << true;
    QTest::newRow("Timer5's quotation, report on screen") << 5 << false;
    QTest::newRow("last quotation, program ends") << 20 << true;
}

void tst_QuotationChain::handlerFailureIsARuntimeError()
{
    QFETCH(int, failingNumber);
    QFETCH(bool, endsAtOnce);

    Window window;
    // Panel 1 throws StepFailure only for the failing quotation. The chain must pass the
    // exception's message to its error callback.
    window.writePanel = [failingNumber](const QString &text) {
        if (text == quotation(failingNumber))
            throw StepFailure("Panel 1 is gone");
    };
    if (!endsAtOnce)
        window.reportRuntimeError = [&window] { window.clock.advance(30 * minute); };
    window.clock.advanceTo(longAfterTheEnd);

    // Exactly one error, stamped at the failing quotation's minute, e.g. 300000 for Timer5.
    const QList<std::pair<qint64, QString>> errors{{failingNumber * minute, QStringLiteral("Panel 1 is gone")}};
    QCOMPARE(window.errors, errors);
    // The chain survives only when the report did not delete the owner.
    QCOMPARE(bool(window.chain), !endsAtOnce);
    if (window.chain)
        QCOMPARE(window.armed(), QList<int>{});
    // Every quotation before the failing one showed, and nothing after it.
    QCOMPARE(window.shows, expectedAfterFirst(1).first(failingNumber - 1));
}

// A real clock may tick over between one timer being armed and the next; here it ticks on
// every reading.
class TickingClock : public ManualClock
{
public:
    // Each reading returns one millisecond more than the last beyond the manual time (0, 1, 2, …),
    // so no two timers see the same moment.
    qint64 now() const override { return ManualClock::now() + m_reads++; }

private:
    mutable qint64 m_reads = 0;
};

void tst_QuotationChain::armedTogetherWhileTheClockTicks()
{
    TickingClock clock;
    QStringList shown;
    QuotationChain chain(clock, [&shown](const QString &text) { shown.append(text); }, [](const QString &) {});
    // By 61000 only quotation 1 has been written, and Timer2 is still armed despite the clock
    // moving between reads. This chain has no owner and lives on the stack.
    clock.advanceTo(61000);
    QCOMPARE(shown, QStringList{quotation(1)});
    QVERIFY(chain.timer(2)->isEnabled());
}

QTEST_MAIN(tst_QuotationChain)
#include "tst_quotationchain.moc"
