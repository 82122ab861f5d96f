#ifndef ENGINEWAIT_H
#define ENGINEWAIT_H

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <functional>
#include <memory>
#include <optional>

// Waits for the web engine with the event loop running. The engine answers through many rounds
// of messages between its processes; a wait that sleeps between rounds (QTest::qWait,
// qWaitFor, the QTRY_ macros) pays its sleep on every round, about 2.5 s for a page that loads
// in 50 ms.
//
// Every wait owns its loop and its timers, and whatever it connects ends with them, so a wait
// that times out leaves nothing behind that could touch its frame later; an answer that comes
// late goes into state the answer's callback owns.
namespace EngineWait {

// Generous: only a failing test waits this long, and the machine may be busy.
inline constexpr int Timeout = 60000;

// The pause before a condition that no signal announces is asked again, counted from the end
// of the last asking, so that a costly condition leaves the engine its turn. The loop sleeps
// in between and wakes at once for the engine's messages.
inline constexpr int RecheckInterval = 5;

// Runs the event loop until `done` holds or `timeout` ms have passed; says whether it holds.
inline bool until(const std::function<bool()> &done, int timeout = Timeout)
{
    if (done())
        return true;
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    QTimer recheck;
    recheck.setSingleShot(true);
    QObject::connect(&recheck, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
        else
            recheck.start(RecheckInterval);
    });
    recheck.start(RecheckInterval);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeout);
    loop.exec();
    recheck.stop();
    if (done())
        return true;
    qWarning("EngineWait: gave up after %lld ms", waited.elapsed());
    return false;
}

// Until `spy` has recorded `count` signals in all, those before the call included.
inline bool forSignals(QSignalSpy &spy, int count = 1, int timeout = Timeout)
{
    return until([&spy, count] { return spy.size() >= count; }, timeout);
}

// Lets the event loop run for `ms` ms, for checks that something does not happen.
inline void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

namespace Detail {

// Runs the event loop until `answer` is given. The callback that gives it holds `answer` and
// reaches the loop only through a guarded pointer, so it may come after the wait is over.
template<typename Value, typename Ask>
std::optional<Value> answer(Ask ask, int timeout)
{
    auto answer = std::make_shared<std::optional<Value>>();
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    ask([answer, waiting](const Value &value) {
        *answer = value;
        if (waiting)
            waiting->quit();
    });
    if (!answer->has_value()) {
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(timeout);
        loop.exec();
    }
    if (!answer->has_value())
        qWarning("EngineWait: no answer from the page after %lld ms", waited.elapsed());
    return *answer;
}

} // namespace Detail

// The page's result for `script`, run among the page's own scripts, or the text "<no answer>"
// when none comes in time.
inline QVariant evaluate(QWebEnginePage *page, const QString &script, int timeout = Timeout,
                         quint32 world = QWebEngineScript::MainWorld)
{
    const auto result = Detail::answer<QVariant>(
            [page, &script, world](const std::function<void(const QVariant &)> &callback) {
                page->runJavaScript(script, world, callback);
            },
            timeout);
    return result.value_or(QVariant(QStringLiteral("<no answer>")));
}

// The same, run apart from the page's own scripts: the only way in where the page may run none.
inline QVariant evaluateApart(QWebEnginePage *page, const QString &script, int timeout = Timeout)
{
    return evaluate(page, script, timeout, QWebEngineScript::ApplicationWorld);
}

// The page's text as the engine gives it to the clipboard, or "<no answer>".
inline QString plainText(QWebEnginePage *page, int timeout = Timeout)
{
    const auto result = Detail::answer<QString>(
            [page](const std::function<void(const QString &)> &callback) { page->toPlainText(callback); }, timeout);
    return result.value_or(QStringLiteral("<no answer>"));
}

// Loads `url` into `page` and waits for the load to end, well or not; says whether it ended.
inline bool load(QWebEnginePage *page, const QUrl &url, int timeout = Timeout)
{
    QSignalSpy finished(page, &QWebEnginePage::loadFinished);
    page->load(url);
    return forSignals(finished, 1, timeout);
}

} // namespace EngineWait

// QTRY_VERIFY and QTRY_COMPARE for what the engine does: the same checks, after a wait that
// runs the event loop. A condition seen to hold passes as it was seen; the engine may have
// moved on since (a page that was shown may be loading again). Only a condition that never
// held is evaluated once more, for the failure's message.
#define ENGINE_TRY_VERIFY(expr)                                                                \
    do {                                                                                       \
        if (!EngineWait::until([&] { return bool(expr); }))                                    \
            QVERIFY(expr);                                                                     \
    } while (false)

#define ENGINE_TRY_COMPARE(actual, expected)                                                   \
    do {                                                                                       \
        if (!EngineWait::until([&] { return (actual) == (expected); }))                        \
            QCOMPARE(actual, expected);                                                        \
    } while (false)

#endif // ENGINEWAIT_H
