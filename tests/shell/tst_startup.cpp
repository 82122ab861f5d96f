// The program started as main() starts it, with the book out of this test's own file: what a
// screen reader finds in the main window once the book is shown.

#include "startedwindow.h"
#include "shell/desktopplatform.h"
#include "shell/form1.h"
#include "shell/startup.h"
#include "view/webbrowser.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWebEnginePage>
#include <QtTest>

namespace {

// What assistive technology is told, as a signal a test can wait for.
class AccessibilityEvents : public QObject
{
    Q_OBJECT

public:
    AccessibilityEvents()
    {
        s_current = this;
        m_previous = QAccessible::installUpdateHandler(&AccessibilityEvents::relay);
    }
    ~AccessibilityEvents() override
    {
        QAccessible::installUpdateHandler(m_previous);
        s_current = nullptr;
    }

Q_SIGNALS:
    void told();

private:
    static void relay(QAccessibleEvent *) { Q_EMIT s_current->told(); }

    static inline AccessibilityEvents *s_current = nullptr;
    QAccessible::UpdateHandler m_previous = nullptr;
};

// The web document below `root`, with the readable leaves under it in reading order.
struct Document
{
    QAccessibleInterface *node = nullptr;
    QStringList texts;
    QStringList links;
};

void read(QAccessibleInterface *node, Document &document, int depth = 0)
{
    if (!node || depth > 40)
        return;
    const QAccessible::Role role = node->role();
    if (!document.node && (role == QAccessible::WebDocument || role == QAccessible::Document))
        document.node = node;
    if (document.node) {
        if (role == QAccessible::StaticText && node->childCount() == 0)
            document.texts.append(node->text(QAccessible::Name).simplified());
        if (role == QAccessible::Link)
            document.links.append(node->text(QAccessible::Name).simplified());
    }
    for (int i = 0; i < node->childCount(); ++i)
        read(node->child(i), document, depth + 1);
}

} // namespace

class tst_Startup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screenReaderReachesTheWholeBook();
};

void tst_Startup::screenReaderReachesTheWholeBook()
{
    WebBrowser *view = StartedWindow::bookView();
    QVERIFY(view);

    // A screen reader comes along: the engine builds the page's tree and tells of it.
    AccessibilityEvents events;
    QSignalSpy told(&events, &AccessibilityEvents::told);
    QAccessible::setActive(true);
    const QStringList readingOrder{
        "The Lamp in the Window", "by", "Palendor", "More free e-books from Palendor",
        "A Word Before You Begin", "Chapter One: What Faith Is Not", "Chapter Two: The Seed and the Soil",
        "Chapter Three: Faith in the Dark Hours", "Chapter Four: The Company of Others",
        "Chapter Five: Faith That Works", "Chapter Six: Doubt as a Doorway",
        "Chapter Seven: Prayer as Conversation", "Chapter Eight: The Gift of Gratitude",
        "Chapter Nine: Learning to Rest", "Chapter Ten: Forgiving and Being Forgiven",
        "Chapter Eleven: The Long Road", "A Closing Word", "Go in peace, friend, and be blessed."};
    Document document;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        document = Document();
        read(QAccessible::queryAccessibleInterface(view), document);
        if (document.texts.join(u'\n').contains(readingOrder.last()) || clock.hasExpired(30000))
            break;
        told.wait(1000);
    }
    QVERIFY2(document.node, "no document below the view");
    QCOMPARE(document.node->text(QAccessible::Name), view->webPage()->title());

    // Every line above is there, each after the one before it.
    const QString text = document.texts.join(u'\n');
    qsizetype at = 0;
    for (const QString &line : readingOrder) {
        const qsizetype found = text.indexOf(line, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("not read, or out of order: ") + line));
        at = found + line.size();
    }
    QCOMPARE(document.links, QStringList{"More free e-books from Palendor"});
    QAccessible::setActive(false);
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
