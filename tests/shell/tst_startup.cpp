// The program started as main() starts it, with the book out of this test's own file: what a
// screen reader finds in the main window once the book is shown, and what runs for it.

#include "startedwindow.h"
#include "shell/desktopplatform.h"
#include "shell/form1.h"
#include "shell/startup.h"
#include "view/book/bookview.h"
#include "view/webbrowser.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QProcess>
#include <QApplication>
#include <QTimer>
#include <QtTest>

class tst_Startup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screenReaderReachesTheWholeBook();
    void theBookNeedsNoWebEngine();
};

void tst_Startup::screenReaderReachesTheWholeBook()
{
    WebBrowser *view = StartedWindow::bookView();
    QVERIFY(view);
    QAccessible::setActive(true);
    const QStringList readingOrder{
        "The Lamp in the Window", "by", "Palendor", "More free e-books from Palendor",
        "A Word Before You Begin", "Chapter One: What Faith Is Not", "Chapter Two: The Seed and the Soil",
        "Chapter Three: Faith in the Dark Hours", "Chapter Four: The Company of Others",
        "Chapter Five: Faith That Works", "Chapter Six: Doubt as a Doorway",
        "Chapter Seven: Prayer as Conversation", "Chapter Eight: The Gift of Gratitude",
        "Chapter Nine: Learning to Rest", "Chapter Ten: Forgiving and Being Forgiven",
        "Chapter Eleven: The Long Road", "A Closing Word", "Go in peace, friend, and be blessed."};

    // The book is a text with a caret, whether or not a screen reader was there at the start,
    // and it holds the keyboard: the object on screen that says it is focused.
    QAccessibleInterface *book = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    QVERIFY(book);
    QCOMPARE(book->object(), static_cast<QObject *>(view->bookView()));
    QCOMPARE(book->role(), QAccessible::EditableText);
    QVERIFY(book->state().focused && book->state().readOnly && !book->state().invisible);
    QAccessibleTextInterface *text = book->textInterface();
    QVERIFY(text);
    QCOMPARE(text->cursorPosition(), 0);
    const QString all = text->text(0, text->characterCount());
    qsizetype at = 0;
    for (const QString &line : readingOrder) {
        const qsizetype found = all.indexOf(line, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("not read, or out of order: ") + line));
        at = found + line.size();
    }
    QAccessible::setActive(false);
}

// The book is read without the web engine: nothing of it is started until a web page is asked for.
void tst_Startup::theBookNeedsNoWebEngine()
{
    WebBrowser *view = StartedWindow::bookView();
    QVERIFY(view);
    QVERIFY(view->showsBook());
    QVERIFY(!view->webPage());
    QVERIFY(!view->webView());
    QProcess children;
    children.start(QStringLiteral("ps"), {QStringLiteral("--ppid"), QString::number(QCoreApplication::applicationPid()),
                                          QStringLiteral("-o"), QStringLiteral("comm=")});
    QVERIFY(children.waitForFinished(10000));
    QVERIFY2(!children.readAllStandardOutput().contains("QtWebEngine"), "an engine process runs");
}

int main(int argc, char **argv)
{
    int result = 1;
    const int exitCode = runProgram(argc, argv, [&](DesktopPlatform &platform) {
        QTimer::singleShot(0, &platform, [&] {
            tst_Startup test;
            QTEST_SET_MAIN_SOURCE_PATH
            result = QTest::qExec(&test, argc, argv);
            platform.endProgram();
        });
    });
    return exitCode != 0 ? exitCode : result;
}

#include "tst_startup.moc"
