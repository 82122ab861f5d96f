#include "testmain.h"
#include "menuitem.h"
#include "enginewait.h"
#include "speech/standin.h"

#include "view/reading/bookcontents.h"
#include "view/book/bookview.h"
#include "view/reading/readaloud.h"
#include "view/reading/speechservice.h"
#include "view/book/startpage.h"
#include "view/webbrowser.h"

#include <QAccessible>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QProcess>
#include <QContextMenuEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextToSpeech>

#include <csignal>
#include <memory>

namespace {

// Pixels of the highlight's tint over a white page.
int tintedPixels(const QImage &picture)
{
    // Converting to RGB32 lets each scan line be read as QRgb values.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += qAbs(qRed(line[x]) - 188) < 12 && qAbs(qGreen(line[x]) - 211) < 12 && qBlue(line[x]) > 245;
    }
    return count;
}

// Writes a script that only its owner may read, write and run; returns false if opening, writing
// in full or setting permissions fails, so the test stops there.
bool writeProgram(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size()
            && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class tst_ReadAloud : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void speechIsReachedOnFirstUseOnly();
    void readsFromTheTopOfTheViewInEnglish();
    void readsFromTheSelection();
    void highlightsTheSentenceAndKeepsItInView();
    void stops_data();
    void stops();
    void anotherChapterIsReadNext();
    void noServiceDisablesTheItemAndSaysWhy_data();
    void noServiceDisablesTheItemAndSaysWhy();
    void startsTheServiceWhenNoneRuns();

private:
    bool loadBook();
    QMenu *openContextMenu();
    bool startStandIn(int msPerChar);
    bool waitForSpoken(int count);
    bool select(const QString &text, int offset, int length);

    // PATH as it was when the case started, put back in cleanup after tests replace it.
    QByteArray m_path;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Created only by startStandIn, and so only in tests that need a running service.
    std::unique_ptr<StandIn> m_standIn;
    std::unique_ptr<WebBrowser> m_browser;
};

void tst_ReadAloud::initTestCase()
{
    m_path = qgetenv("PATH");
    qInfo("the desktop's language: %s", qPrintable(QLocale::system().name()));
}

void tst_ReadAloud::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_browser = std::make_unique<WebBrowser>();
    m_browser->resize(800, 600);
    m_browser->show();
    // The window must be active, not just exposed, so that key clicks reach the view.
    QVERIFY(QTest::qWaitForWindowActive(m_browser.get()));
}

void tst_ReadAloud::cleanup()
{
    m_browser.reset();
    m_standIn.reset();
    m_dir.reset();
    qputenv("PATH", m_path);
    qunsetenv("SPEECHD_ADDRESS");
}

bool tst_ReadAloud::loadBook()
{
    // The spy is set up before navigating, so the headings signal from this load is not missed.
    QSignalSpy found(m_browser->contents(), &BookContents::headingsChanged);
    QString address = StartPage::address(QStringLiteral(AMBERVALE_BINARY));
    // The conditions short-circuit: there is no wait if navigation fails, and showsBook confirms
    // that the book is what is shown.
    return m_browser->Navigate(address) && EngineWait::forSignals(found) && m_browser->showsBook();
}

QMenu *tst_ReadAloud::openContextMenu()
{
    BookView *book = m_browser->bookView();
    const QPoint click(300, 300);
    // A mouse context-menu event at (300, 300) in the viewport, sent directly, so no real pointer
    // is needed; the menu it opens becomes the active popup.
    QContextMenuEvent event(QContextMenuEvent::Mouse, click, book->viewport()->mapToGlobal(click));
    QApplication::sendEvent(book->viewport(), &event);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Selects `length` characters from `offset` on in the first place that holds `text`.
bool tst_ReadAloud::select(const QString &text, int offset, int length)
{
    BookView *book = m_browser->bookView();
    // find returns a null cursor when the text is absent; otherwise its selection covers the first
    // match.
    const QTextCursor found = book->document()->find(text);
    if (found.isNull())
        return false;
    QTextCursor selection(book->document());
    selection.setPosition(found.selectionStart() + offset);
    selection.setPosition(found.selectionStart() + offset + length, QTextCursor::KeepAnchor);
    book->setTextCursor(selection);
    return true;
}

bool tst_ReadAloud::startStandIn(int msPerChar)
{
    m_standIn = std::make_unique<StandIn>();
    return m_standIn->startIn(m_dir->path(), msPerChar);
}

bool tst_ReadAloud::waitForSpoken(int count)
{
    return EngineWait::until([&] { return m_standIn->spoken().size() >= count; });
}

void tst_ReadAloud::speechIsReachedOnFirstUseOnly()
{
    QVERIFY(startStandIn(1));
    QVERIFY(loadBook());
    QMenu *menu = openContextMenu();
    QVERIFY(menu);
    QAction *read = menuItem(menu, u"readAloud");
    QVERIFY(read);
    QVERIFY(read->isEnabled());
    QVERIFY(read->shortcut().isEmpty());
    menu->close();
    EngineWait::idle(200);
    // Opening the menu must not create any speech object or contact the service; only choosing the
    // item may.
    QVERIFY(m_browser->findChildren<QTextToSpeech *>().isEmpty());
    QVERIFY(m_browser->findChildren<SpeechService *>().isEmpty());
    QVERIFY(m_standIn->all().isEmpty());

    // Chosen with the keyboard: Shift+F10, Down to the item, Return.
    m_browser->bookView()->setFocus();
    QSignalSpy requested(m_browser->bookView(), &QWidget::customContextMenuRequested);
    QTest::keyClick(m_browser->bookView(), Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY(EngineWait::forSignals(requested));
    menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    // At most 12 Down presses, stopping once Read Aloud is active, so a missing item fails at the
    // comparison instead of looping.
    for (int step = 0; step < 12 && !(menu->activeAction() && menu->activeAction()->text() == QLatin1String("Read Aloud")); ++step)
        QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction()->text(), QStringLiteral("Read Aloud"));
    QTest::keyClick(menu, Qt::Key_Return);
    QVERIFY(waitForSpoken(1));
    // The first use creates exactly one QTextToSpeech.
    QCOMPARE(m_browser->findChildren<QTextToSpeech *>().size(), 1);
}

void tst_ReadAloud::readsFromTheTopOfTheViewInEnglish()
{
    QVERIFY(startStandIn(1));
    QVERIFY(loadBook());
    QSignalSpy went(m_browser->contents(), &BookContents::wentTo);
    // Going to entry 2 of the contents puts that chapter at the top of the view, where reading
    // begins.
    m_browser->contents()->goTo(2);
    QVERIFY(EngineWait::forSignals(went));
    QSignalSpy sentences(m_browser->readAloud(), &ReadAloud::sentenceStarted);
    m_browser->readAloud()->start();
    QVERIFY(m_browser->readAloud()->isReading());
    QVERIFY(waitForSpoken(4));
    const QStringList spoken = m_standIn->spoken();
    QCOMPARE(spoken.at(0), QStringLiteral("Chapter One: What Faith Is Not"));
    QCOMPARE(spoken.at(1), QStringLiteral("Many people carry a picture of faith that puts it out of reach."));
    QCOMPARE(spoken.at(2), QStringLiteral("They imagine that faith means never having a doubt, never feeling afraid, never asking why."));
    QVERIFY(spoken.at(3).startsWith(QLatin1String("They look into their own hearts,")));
    // The second argument of sentenceStarted carries the sentence text, which must match what was
    // spoken, in the same order.
    for (int i = 0; i < sentences.size() && i < spoken.size(); ++i)
        QCOMPARE(sentences.at(i).value(1).toString(), spoken.at(i));
    // In the book's language though the service's own and the desktop's may be another.
    for (const QJsonObject &record : m_standIn->records(QStringLiteral("speak"))) {
        const QString language = record.value(QLatin1String("language")).toString();
        QVERIFY2(language == QLatin1String("en") || language.startsWith(QLatin1String("en-")), qPrintable(language));
    }
    // One sentence after another: each is asked for once the one before has been said.
    QList<int> order;
    // speak is recorded as 1 and end as 0, so values that alternate mean each sentence ended
    // before the next one was asked for.
    for (const QJsonObject &record : m_standIn->all()) {
        const QString event = record.value(QLatin1String("event")).toString();
        if (event == QLatin1String("speak") || event == QLatin1String("end"))
            order.append(event == QLatin1String("speak") ? 1 : 0);
    }
    for (int i = 1; i < order.size(); ++i)
        QVERIFY2(order.at(i) != order.at(i - 1), "a sentence was asked for before the last had ended");
    m_browser->readAloud()->stop();
}

void tst_ReadAloud::readsFromTheSelection()
{
    QVERIFY(startStandIn(1));
    QVERIFY(loadBook());
    // The selection starts two characters into the match, at "do", and reading begins there and
    // runs on to the end of the sentence.
    QVERIFY(select(QStringLiteral("I do not claim"), 2, 18));
    QCOMPARE(m_browser->bookView()->textCursor().selectedText(), QStringLiteral("do not claim to ha"));
    m_browser->readAloud()->start();
    QVERIFY(waitForSpoken(3));
    const QStringList spoken = m_standIn->spoken();
    QCOMPARE(spoken.at(0), QStringLiteral("do not claim to have an answer for every question."));
    QVERIFY(spoken.at(1).startsWith(QLatin1String("I have only tried to set down,")));
    // Reading goes on past the selection into the text that follows it.
    QCOMPARE(spoken.at(2), QStringLiteral("Read a chapter at a time."));
    m_browser->readAloud()->stop();
}

void tst_ReadAloud::highlightsTheSentenceAndKeepsItInView()
{
    // 30 ms per character keeps a sentence going long enough for its highlight to be checked.
    QVERIFY(startStandIn(30));
    QVERIFY(loadBook());
    // A sentence far below the view: reading begins there, so the view must follow.
    BookView *book = m_browser->bookView();
    QVERIFY(select(QStringLiteral("Faith that stays only"), 0, 5));
    book->verticalScrollBar()->setValue(0);
    // With the view scrolled to the top, the selected sentence is out of view before reading
    // starts.
    QVERIFY(!book->viewport()->rect().intersects(book->cursorRect()));
    QSignalSpy sentences(m_browser->readAloud(), &ReadAloud::sentenceStarted);
    m_browser->readAloud()->start();
    QVERIFY(EngineWait::forSignals(sentences));
    // The selection's own colour aside, what is tinted is the highlight.
    QTextCursor caret = book->textCursor();
    caret.clearSelection();
    book->setTextCursor(caret);
    const QList<QTextEdit::ExtraSelection> marks = book->extraSelections();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks.first().cursor.selectedText().simplified(),
             QStringLiteral("Faith that stays only in the head is like a letter that is written but never sent."));
    QTextCursor start = marks.first().cursor;
    start.setPosition(marks.first().cursor.selectionStart());
    // The area from the sentence's start to its end must lie within the viewport.
    QVERIFY(book->viewport()->rect().contains(book->cursorRect(start).united(book->cursorRect(marks.first().cursor))));
    // More than 200 tinted pixels show that the highlight is drawn on screen, not just recorded.
    ENGINE_TRY_VERIFY(tintedPixels(book->viewport()->grab().toImage()) > 200);

    m_browser->readAloud()->stop();
    QVERIFY(book->extraSelections().isEmpty());
    // After stopping, no tint may remain on screen.
    ENGINE_TRY_COMPARE(tintedPixels(book->viewport()->grab().toImage()), 0);
}

void tst_ReadAloud::stops_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Stop Reading in the context menu") << "menu";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("another page") << "page";
    QTest::newRow("the start page again") << "book";
}

void tst_ReadAloud::stops()
{
    QFETCH(QString, how);
    QVERIFY(startStandIn(30));
    QVERIFY(loadBook());
    // After each way of stopping, the last emission of readingChanged must be false.
    QSignalSpy reading(m_browser->readAloud(), &ReadAloud::readingChanged);
    m_browser->readAloud()->start();
    QVERIFY(waitForSpoken(1));
    QVERIFY(m_browser->readAloud()->isReading());

    if (how == QLatin1String("menu")) {
        QMenu *menu = openContextMenu();
        QVERIFY(menu);
        // While reading, the menu offers Stop Reading in place of Read Aloud.
        QVERIFY(!menuItem(menu, u"readAloud"));
        QAction *stop = menuItem(menu, u"stopReading");
        QVERIFY(stop);
        QCOMPARE(stop->text(), QStringLiteral("Stop Reading"));
        stop->trigger();
        menu->close();
    } else if (how == QLatin1String("escape")) {
        m_browser->bookView()->setFocus();
        QTest::keyClick(m_browser->bookView(), Qt::Key_Escape);
    } else if (how == QLatin1String("page")) {
        // The first web page makes the engine, which takes seconds on a loaded machine: the
        // reading stops before that, not after it, when the sentence may have run on to its end.
        bool engineMadeFirst = false;
        // A context object for the connection: it is dropped at the end of this branch, so the
        // lambda cannot write engineMadeFirst after that.
        QObject watching;
        connect(m_browser->readAloud(), &ReadAloud::readingChanged, &watching,
                [this, &engineMadeFirst](bool on) { engineMadeFirst = !on && m_browser->webView(); });
        QVERIFY(m_browser->Navigate2(QStringLiteral("data:text/html,<p>Elsewhere</p>")));
        QVERIFY(!engineMadeFirst);
    } else {
        QString address = StartPage::address(QStringLiteral(AMBERVALE_BINARY));
        QVERIFY(m_browser->Navigate(address));
    }
    ENGINE_TRY_VERIFY(!m_browser->readAloud()->isReading());
    QCOMPARE(reading.last().value(0).toBool(), false);
    // The sentence being said is cut short, and no other follows.
    ENGINE_TRY_VERIFY(!m_standIn->records(QStringLiteral("canceled")).isEmpty());
    const qsizetype said = m_standIn->spoken().size();
    // A second of quiet, in which no new sentence and no end event may arrive.
    EngineWait::idle(1000);
    QCOMPARE(m_standIn->spoken().size(), said);
    QVERIFY(m_standIn->records(QStringLiteral("end")).isEmpty());
}

void tst_ReadAloud::anotherChapterIsReadNext()
{
    QVERIFY(startStandIn(30));
    QVERIFY(loadBook());
    m_browser->readAloud()->start();
    QVERIFY(waitForSpoken(1));
    // Reading from the top starts with the book's title.
    QCOMPARE(m_standIn->spoken().first(), QStringLiteral("The Lamp in the Window"));
    m_browser->bookView()->setFocus();
    // Ctrl+PageDown moves to the next chapter, and reading carries on from its heading.
    QTest::keyClick(m_browser->bookView(), Qt::Key_PageDown, Qt::ControlModifier);
    QVERIFY(waitForSpoken(2));
    QCOMPARE(m_standIn->spoken().at(1), QStringLiteral("A Word Before You Begin"));
    QVERIFY(m_browser->readAloud()->isReading());
    m_browser->readAloud()->stop();
}

void tst_ReadAloud::noServiceDisablesTheItemAndSaysWhy_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a service that takes the connection and never answers")
            << "silent" << "The speech service (speech-dispatcher) does not answer";
    QTest::newRow("no service running and none installed")
            << "none" << "No speech service is installed (speech-dispatcher)";
    QTest::newRow("a service that refuses to start")
            << "refusing" << "The speech service did not start: Autospawn disabled in the configuration";
}

// Whatever goes wrong, the program keeps answering: the event loop turns throughout.
void tst_ReadAloud::noServiceDisablesTheItemAndSaysWhy()
{
    QFETCH(QString, service);
    QFETCH(QString, reason);
    const QString socket = m_dir->filePath(QStringLiteral("speech.sock"));
    // The speech library is pointed at a socket in the temporary directory, where nothing listens
    // unless the test sets up a listener.
    qputenv("SPEECHD_ADDRESS", "unix_socket:" + QFile::encodeName(socket));
    QLocalServer silent;
    QList<QLocalSocket *> held;
    if (service == QLatin1String("silent")) {
        QVERIFY(silent.listen(socket));
        // Connections are accepted and held open but never answered; they are deleted at the end
        // of the test.
        connect(&silent, &QLocalServer::newConnection, &silent, [&] { held.append(silent.nextPendingConnection()); });
    }
    const QString bin = m_dir->filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkdir(bin));
    // PATH holds only the test's own bin directory, so no speech-dispatcher installed on the
    // system can be found or started.
    qputenv("PATH", QFile::encodeName(bin));
    if (service == QLatin1String("refusing")) {
        QVERIFY(writeProgram(bin + QStringLiteral("/speech-dispatcher"),
                             "#!/bin/sh\necho 'Autospawn disabled in the configuration' >&2\nexit 1\n"));
    }
    QVERIFY(loadBook());

    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, &ticker, [&ticks] { ++ticks; });
    // A tick every 50 ms counts event-loop turns while the service is tried.
    ticker.start(50);
    QSignalSpy changed(m_browser->readAloud(), &ReadAloud::availabilityChanged);
    QElapsedTimer clock;
    clock.start();
    if (service == QLatin1String("none")) {
        // Known without asking anything: the item says so from the first.
        QVERIFY(!m_browser->readAloud()->isAvailable());
    } else {
        QVERIFY(m_browser->readAloud()->isAvailable());
        m_browser->readAloud()->start();
        QVERIFY(EngineWait::forSignals(changed));
        // At least half the expected ticks are required: for example, 1000 ms needs 10 ticks,
        // which shows the loop was not blocked.
        QVERIFY2(ticks >= clock.elapsed() / 50 / 2, qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(clock.elapsed())));
    }
    QVERIFY(!m_browser->readAloud()->isAvailable());
    QVERIFY(!m_browser->readAloud()->isReading());
    QCOMPARE(m_browser->readAloud()->unavailableReason(), reason);
    QVERIFY(m_browser->findChildren<QTextToSpeech *>().isEmpty());

    QMenu *menu = openContextMenu();
    QVERIFY(menu);
    QAction *read = menuItem(menu, u"readAloud");
    QAction *note = menuItem(menu, u"readAloudNote");
    QVERIFY(read && note);
    QVERIFY(!read->isEnabled());
    QCOMPARE(note->text(), reason);
    // The note sits right after the greyed item in the menu.
    QCOMPARE(menu->actions().indexOf(note), menu->actions().indexOf(read) + 1);
    // As a screen reader meets them: the item greyed, the reason read with the menu.
    QAccessibleInterface *items = QAccessible::queryAccessibleInterface(menu);
    QVERIFY(items);
    // The accessible children are looked up at the same indices as the menu's actions.
    QAccessibleInterface *item = items->child(int(menu->actions().indexOf(read)));
    QAccessibleInterface *said = items->child(int(menu->actions().indexOf(note)));
    QVERIFY(item && said);
    QCOMPARE(item->text(QAccessible::Name), QStringLiteral("Read Aloud"));
    QVERIFY(item->state().disabled);
    QCOMPARE(said->text(QAccessible::Name), reason);
    menu->close();
    // Deleting the held sockets closes the connections the silent server kept open.
    qDeleteAll(held);
}

// As speech-dispatcher's library would: the service is started with the socket to take, then
// asked. The stand-in plays the started service.
void tst_ReadAloud::startsTheServiceWhenNoneRuns()
{
    const QString socket = m_dir->filePath(QStringLiteral("speech.sock"));
    qputenv("SPEECHD_ADDRESS", "unix_socket:" + QFile::encodeName(socket));
    const QString bin = m_dir->filePath(QStringLiteral("bin"));
    // The script writes the started service's pid here, so the test can stop the service
    // afterwards.
    const QString pidFile = m_dir->filePath(QStringLiteral("service.pid"));
    QVERIFY(QDir().mkdir(bin));
    qputenv("PATH", QFile::encodeName(bin));
    // Leaves the service running once it takes connections, as the real one forks itself off.
    QVERIFY(writeProgram(bin + QStringLiteral("/speech-dispatcher"), QStringLiteral(R"(#!/usr/bin/python3
import subprocess, sys
arguments = sys.argv[1:]
assert arguments[:4] == ["--spawn", "--communication-method", "unix_socket", "--socket-path"], arguments
service = subprocess.Popen(["/usr/bin/python3", "%1", "--socket", arguments[4], "--log", arguments[4] + ".log",
                            "--ms-per-char", "1"], stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
service.stdout.readline()
open("%2", "w").write(str(service.pid))
)").arg(StandIn::server(), pidFile).toUtf8()));
    QVERIFY(loadBook());
    QVERIFY(m_browser->readAloud()->isAvailable());
    m_browser->readAloud()->start();
    QSignalSpy sentences(m_browser->readAloud(), &ReadAloud::sentenceStarted);
    // Two sentences show that the service was started and then used.
    const bool spoke = EngineWait::forSignals(sentences, 2);
    QFile pid(pidFile);
    // The service is killed before the checks, so a failing check still leaves no service running.
    if (pid.open(QIODevice::ReadOnly))
        ::kill(pid.readAll().toInt(), SIGTERM);
    QVERIFY2(spoke, qPrintable(m_browser->readAloud()->unavailableReason()));
    QVERIFY(pid.size() > 0);
    QFile log(socket + QStringLiteral(".log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log next to the socket shows that the book's title was sent to the service that was
    // started.
    QVERIFY(log.readAll().contains("\"text\": \"The Lamp in the Window\""));
}

AMBERVALE_TEST_MAIN(tst_ReadAloud)
#include "tst_readaloud.moc"
