#include "testmain.h"
#include "enginewait.h"

#include <QElapsedTimer>
#include <QWebEnginePage>

// A script that keeps the page's renderer busy for 400 ms before it gives its result.
static QString slowly(const char *result)
{
    return QStringLiteral("(() => { const t = Date.now(); while (Date.now() - t < 400); return '%1'; })()").arg(QLatin1String(result));
}

// The tests' one way of waiting for the engine, where it is easy to get wrong: an answer that
// comes after its wait has given up must find nothing of that wait, and must not be taken for
// the answer to a later one.
class tst_EngineWait : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void untilSeesAConditionComeTrue();
    void untilGivesUpAtItsTimeout();
    void lateScriptResultIsNotTheNextOne();
    void latePageTextIsNotTheNextOne();

private:
    std::unique_ptr<QWebEnginePage> m_page;
};

void tst_EngineWait::initTestCase()
{
    m_page = std::make_unique<QWebEnginePage>();
    QVERIFY(EngineWait::load(m_page.get(), QUrl(QStringLiteral("data:text/html,<p>the page's own text</p>"))));
}

void tst_EngineWait::cleanupTestCase()
{
    m_page.reset();
}

void tst_EngineWait::untilSeesAConditionComeTrue()
{
    bool done = false;
    QTimer::singleShot(50, this, [&done] { done = true; });
    // The wait ends when an asking first finds the condition true, not at its timeout: after
    // that it asks at most once more, for its answer, instead of every few milliseconds.
    int askedOnceTrue = 0;
    QVERIFY(EngineWait::until([&] {
        if (done)
            ++askedOnceTrue;
        return done;
    }, 5000));
    QVERIFY2(askedOnceTrue <= 2, qPrintable(QString::number(askedOnceTrue)));
}

void tst_EngineWait::untilGivesUpAtItsTimeout()
{
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!EngineWait::until([] { return false; }, 200));
    QVERIFY2(clock.elapsed() >= 180, qPrintable(QString::number(clock.elapsed())));
}

void tst_EngineWait::lateScriptResultIsNotTheNextOne()
{
    QCOMPARE(EngineWait::evaluate(m_page.get(), slowly("late"), 20).toString(), QStringLiteral("<no answer>"));
    // The late answer arrives during this wait, before this one's own.
    QCOMPARE(EngineWait::evaluate(m_page.get(), QStringLiteral("'next'")).toString(), QStringLiteral("next"));
}

void tst_EngineWait::latePageTextIsNotTheNextOne()
{
    QCOMPARE(EngineWait::evaluate(m_page.get(), slowly("busy"), 20).toString(), QStringLiteral("<no answer>"));
    QCOMPARE(EngineWait::plainText(m_page.get(), 20), QStringLiteral("<no answer>"));
    QCOMPARE(EngineWait::evaluate(m_page.get(), QStringLiteral("document.body.textContent = 'changed'")).toString(),
             QStringLiteral("changed"));
    QCOMPARE(EngineWait::plainText(m_page.get()), QStringLiteral("changed"));
}

AMBERVALE_TEST_MAIN(tst_EngineWait)
#include "tst_enginewait.moc"
