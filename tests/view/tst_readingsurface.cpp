#include "testmain.h"
#include "enginewait.h"
#include "localwebserver.h"
#include "resources/elffixture.h"
#include "view/readingsurface.h"
#include "view/startpage.h"
#include "view/webbrowser.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QScrollBar>
#include <QTextBlock>
#include <QStandardPaths>
#include <QWebEngineView>

// The desktop's accessibility bus as a screen reader's start and end change it: the state a
// screen reader is running, read and followed through the properties interface. Virtual, as
// the connection would answer that interface of an object of its own by itself.
class A11yStatus : public QDBusVirtualObject
{
    Q_OBJECT

public:
    explicit A11yStatus(const QDBusConnection &connection) : m_connection(connection) { }

    void setScreenReader(bool on)
    {
        m_screenReader = on;
        QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/a11y/bus"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("PropertiesChanged"));
        changed << QStringLiteral("org.a11y.Status") << QVariantMap{{QStringLiteral("ScreenReaderEnabled"), on}}
                << QStringList();
        m_connection.send(changed);
    }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QList<QVariant> arguments = message.arguments();
        if (message.member() != u"Get" || arguments.size() != 2)
            return false;
        const bool asked = arguments.at(0).toString() == u"org.a11y.Status"
                && arguments.at(1).toString() == u"ScreenReaderEnabled";
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(asked && m_screenReader))));
        return true;
    }

private:
    QDBusConnection m_connection;
    bool m_screenReader = false;
};

// While a screen reader runs, the book is read from a text widget in the page's place: the
// same pages, links, text size and place as the view.
class tst_ReadingSurface : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void surfaceStandsInForThePageWhileAScreenReaderRuns();
    void screenReaderAlreadyRunningWhenTheViewIsMade();
    void surfaceFollowsTheViewsPages();
    void linksAreChosenWithTabAndFollowedWithReturn();
    void textSizeFollowsTheZoomCommand();
    void readingPlaceIsScrolledIntoView();
    void controlRightEndsAtTheEndOfTheWord();
    void selectAllAndCopyTakeTheSurfacesText();

private:
    bool loadInto(WebBrowser *browser, QString address);
    bool surfaceShown(WebBrowser *browser) const;

    QProcess m_bus;
    std::unique_ptr<A11yStatus> m_status;
    LocalWebServer m_web;
    std::unique_ptr<WebBrowser> m_browser;
};

void tst_ReadingSurface::initTestCase()
{
    // A session bus of the test's own, where this test plays the accessibility bus.
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        QSKIP("dbus-daemon is not installed (Debian: dbus-daemon)");
    m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QVERIFY(m_bus.waitForReadyRead(10000));
    const QByteArray address = m_bus.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QDBusConnection desktop = QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("desktop"));
    QVERIFY(desktop.isConnected());
    m_status = std::make_unique<A11yStatus>(desktop);
    QVERIFY(desktop.registerVirtualObject(QStringLiteral("/org/a11y/bus"), m_status.get()));
    QVERIFY(desktop.registerService(QStringLiteral("org.a11y.Bus")));
}

void tst_ReadingSurface::cleanupTestCase()
{
    m_status.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    m_bus.kill();
    m_bus.waitForFinished();
}

void tst_ReadingSurface::init()
{
    m_status->setScreenReader(false);
    m_browser = std::make_unique<WebBrowser>();
    m_browser->resize(600, 400);
    m_browser->show();
    QVERIFY(QTest::qWaitForWindowActive(m_browser.get()));
    QVERIFY(loadInto(m_browser.get(), StartPage::address(QStringLiteral(AMBERVALE_BINARY))));
}

void tst_ReadingSurface::cleanup()
{
    m_browser.reset();
}

bool tst_ReadingSurface::loadInto(WebBrowser *browser, QString address)
{
    QSignalSpy loaded(browser, &WebBrowser::loadFinished);
    return browser->Navigate(address) && EngineWait::forSignals(loaded) && loaded.last().value(0).toBool();
}

bool tst_ReadingSurface::surfaceShown(WebBrowser *browser) const
{
    return browser->readingSurface() && browser->readingSurface()->isVisible() && !browser->webView()->isVisible();
}

void tst_ReadingSurface::surfaceStandsInForThePageWhileAScreenReaderRuns()
{
    QVERIFY(m_browser->SetFocus());
    // Nothing changes for a reader without a screen reader: no surface is even made.
    EngineWait::idle(300);
    QVERIFY(!m_browser->readingSurface());
    QVERIFY(m_browser->webView()->isVisible());

    m_status->setScreenReader(true);
    QVERIFY(EngineWait::until([&] { return surfaceShown(m_browser.get()); }));
    ReadingSurface *surface = m_browser->readingSurface();
    const QString text = surface->toPlainText();
    QVERIFY2(text.startsWith(QStringLiteral("The Lamp in the Window")), qPrintable(text.left(80)));
    QVERIFY(text.contains(QStringLiteral("A Word Before You Begin")));
    QVERIFY(text.contains(QStringLiteral("Go in peace, friend, and be blessed.")));
    QVERIFY(surface->isReadOnly());
    // Laid out as the page: the title block centred, the book's text after it not.
    QVERIFY(surface->document()->find(QStringLiteral("Palendor")).block().blockFormat().alignment() & Qt::AlignHCenter);
    const QTextBlock body = surface->document()->find(QStringLiteral("This is a small book")).block();
    QVERIFY(body.isValid());
    QVERIFY(!(body.blockFormat().alignment() & Qt::AlignHCenter));
    // The keyboard stays in the book, now on its text, with the caret at its start.
    QVERIFY(surface->hasFocus());
    QCOMPARE(surface->textCursor().position(), 0);
    QCOMPARE(m_browser->focusProxy(), surface);

    // Read as a text, not a label: a screen reader reads a text from its caret, a label whole.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(surface);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().readOnly);
    QVERIFY(accessible->textInterface());
    QVERIFY(accessible->textInterface()->text(0, 22) == QStringLiteral("The Lamp in the Window"));

    m_status->setScreenReader(false);
    QVERIFY(EngineWait::until([&] { return m_browser->webView()->isVisible(); }));
    QVERIFY(!surface->isVisible());
    QVERIFY(m_browser->webView()->isAncestorOf(QApplication::focusWidget())
            || QApplication::focusWidget() == m_browser->webView());
}

void tst_ReadingSurface::screenReaderAlreadyRunningWhenTheViewIsMade()
{
    m_browser.reset();
    m_status->setScreenReader(true);
    m_browser = std::make_unique<WebBrowser>();
    m_browser->resize(600, 400);
    m_browser->show();
    QVERIFY(loadInto(m_browser.get(), StartPage::address(QStringLiteral(AMBERVALE_BINARY))));
    QVERIFY(EngineWait::until([&] { return surfaceShown(m_browser.get()); }));
    QVERIFY(m_browser->readingSurface()->toPlainText().startsWith(QStringLiteral("The Lamp in the Window")));
}

void tst_ReadingSurface::surfaceFollowsTheViewsPages()
{
    LocalWebServer::Site site = m_web.site();
    QVERIFY(site.isValid());
    QVERIFY(site.put(QStringLiteral("page.html"), "<html><body><p>A web page</p></body></html>"));
    m_status->setScreenReader(true);
    QVERIFY(EngineWait::until([&] { return surfaceShown(m_browser.get()); }));
    ReadingSurface *surface = m_browser->readingSurface();
    surface->moveCursor(QTextCursor::End);

    // A web page is the engine's: the surface steps aside.
    QVERIFY(loadInto(m_browser.get(), site.url(QStringLiteral("page.html")).toString()));
    QVERIFY(m_browser->webView()->isVisible());
    QVERIFY(!surface->isVisible());
    QVERIFY(m_browser->webView()->isAncestorOf(QApplication::focusWidget())
            || QApplication::focusWidget() == m_browser->webView());

    // Back to the book, from its start, with the keyboard on its text again.
    QSignalSpy loaded(m_browser.get(), &WebBrowser::loadFinished);
    QVERIFY(m_browser->GoBack());
    QVERIFY(EngineWait::forSignals(loaded));
    QVERIFY(EngineWait::until([&] { return surfaceShown(m_browser.get()); }));
    QCOMPARE(surface->textCursor().position(), 0);
    QVERIFY(surface->hasFocus());

    // The start page again, from wherever the reader was.
    surface->moveCursor(QTextCursor::End);
    QVERIFY(loadInto(m_browser.get(), StartPage::address(QStringLiteral(AMBERVALE_BINARY))));
    QCOMPARE(surface->textCursor().position(), 0);
    QVERIFY(surfaceShown(m_browser.get()));
}

void tst_ReadingSurface::linksAreChosenWithTabAndFollowedWithReturn()
{
    LocalWebServer::Site site = m_web.site();
    QVERIFY(site.isValid());
    QVERIFY(site.put(QStringLiteral("next.html"), "<html><body><p>Next</p></body></html>"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("linked"));
    const QByteArray next = site.url(QStringLiteral("next.html")).toEncoded();
    const QByteArray page = "<html><body><p>Before the links</p><p><a href=\"" + next + "\">First link</a> and "
            "<a href=\"" + next + "#second\">second <b>link</b></a></p><p>After the links</p></body></html>" + '\0';
    QFile book(program + QStringLiteral(".exe"));
    QVERIFY(book.open(QIODevice::WriteOnly));
    book.write(ElfFixture::elf(ElfFixture::table({{23, 1033, "D.HTM", page}})).bytes);
    book.close();
    m_status->setScreenReader(true);
    QVERIFY(loadInto(m_browser.get(), StartPage::address(program)));
    QVERIFY(EngineWait::until([&] { return surfaceShown(m_browser.get()); }));
    ReadingSurface *surface = m_browser->readingSurface();
    QVERIFY(surface->hasFocus());

    // Tab takes the caret to each link in turn, which is told of as a focused link.
    QAccessibleInterface *text = QAccessible::queryAccessibleInterface(surface);
    const auto focusedLink = [&]() -> QAccessibleInterface * {
        for (int i = 0; i < text->childCount(); ++i) {
            QAccessibleInterface *child = text->child(i);
            if (child && child->role() == QAccessible::Link && child->state().focused)
                return child;
        }
        return nullptr;
    };
    QVERIFY(!focusedLink());
    const QStringList names{"First link", "second link"};
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(surface, Qt::Key_Tab);
        QVERIFY(surface->hasFocus());
        QCOMPARE(surface->textCursor().position(), surface->toPlainText().indexOf(names.at(i)));
        QCOMPARE(surface->chosenLink(), QString::fromLatin1(i == 0 ? next : next + "#second"));
        QAccessibleInterface *link = focusedLink();
        QVERIFY(link);
        QCOMPARE(link->text(QAccessible::Name), names.at(i));
        // Reached from the text where a screen reader looks, not a leftover.
        QCOMPARE(text->indexOfChild(link) >= 0, true);
    }
    // Shift+Tab goes back.
    QTest::keyClick(surface, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(surface->chosenLink(), QString::fromLatin1(next));
    // An arrow key takes the caret elsewhere: no link is chosen any more.
    QTest::keyClick(surface, Qt::Key_Down);
    QVERIFY(surface->chosenLink().isEmpty());
    QVERIFY(!focusedLink());
    // Tab goes to the next link after the caret: after the last, none is chosen (the focus
    // goes on to the window's next control, here the surface itself again).
    QTest::keyClick(surface, Qt::Key_Tab);
    QVERIFY(surface->chosenLink().isEmpty());
    QTest::keyClick(surface, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(surface, Qt::Key_Tab);
    QTest::keyClick(surface, Qt::Key_Tab);
    QCOMPARE(surface->chosenLink(), QString::fromLatin1(next + "#second"));
    QSignalSpy loaded(m_browser.get(), &WebBrowser::loadFinished);
    QTest::keyClick(surface, Qt::Key_Return);
    QVERIFY(EngineWait::forSignals(loaded));
    QCOMPARE(m_browser->webPage()->url(), QUrl::fromEncoded(next + "#second"));
    QVERIFY(m_browser->webView()->isVisible());
    QCOMPARE(site.requests(), QStringList{"/next.html"});
}

void tst_ReadingSurface::textSizeFollowsTheZoomCommand()
{
    m_status->setScreenReader(true);
    QVERIFY(EngineWait::until([&] { return surfaceShown(m_browser.get()); }));
    ReadingSurface *surface = m_browser->readingSurface();
    const int normal = surface->document()->defaultFont().pixelSize();
    QCOMPARE(normal, 16);
    for (int level : {0, 1, 3, 4}) {
        QVERIFY(m_browser->ExecWB(DocumentView::Zoom, DocumentView::DoDefault, level));
        QCOMPARE(surface->document()->defaultFont().pixelSize(),
                 qRound(16 * WebBrowser::textSizePercent[level] / 100.0));
    }
    // A size chosen before the surface came is taken over too.
    m_status->setScreenReader(false);
    QVERIFY(EngineWait::until([&] { return m_browser->webView()->isVisible(); }));
    m_browser.reset();
    m_browser = std::make_unique<WebBrowser>();
    m_browser->show();
    QVERIFY(loadInto(m_browser.get(), StartPage::address(QStringLiteral(AMBERVALE_BINARY))));
    QVERIFY(m_browser->ExecWB(DocumentView::Zoom, DocumentView::DoDefault, 3));
    m_status->setScreenReader(true);
    QVERIFY(EngineWait::until([&] { return surfaceShown(m_browser.get()); }));
    QCOMPARE(m_browser->readingSurface()->document()->defaultFont().pixelSize(), qRound(16 * 1.2));
}

void tst_ReadingSurface::readingPlaceIsScrolledIntoView()
{
    m_status->setScreenReader(true);
    QVERIFY(EngineWait::until([&] { return surfaceShown(m_browser.get()); }));
    ReadingSurface *surface = m_browser->readingSurface();
    QCOMPARE(surface->verticalScrollBar()->value(), 0);
    // Where a screen reader stops reading, it puts the caret: the view goes there.
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(surface)->textInterface();
    const int place = surface->toPlainText().indexOf(QStringLiteral("Chapter Five"));
    QVERIFY(place > 0);
    text->setCursorPosition(place);
    QCOMPARE(surface->textCursor().position(), place);
    QVERIFY(surface->verticalScrollBar()->value() > 0);
    QVERIFY(surface->viewport()->rect().contains(surface->cursorRect()));
    // So do the arrow keys.
    QTest::keyClick(surface, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(surface->viewport()->rect().contains(surface->cursorRect()));
    QVERIFY(surface->verticalScrollBar()->value() > surface->verticalScrollBar()->maximum() / 2);
}

void tst_ReadingSurface::controlRightEndsAtTheEndOfTheWord()
{
    m_status->setScreenReader(true);
    QVERIFY(EngineWait::until([&] { return surfaceShown(m_browser.get()); }));
    ReadingSurface *surface = m_browser->readingSurface();
    // "The Lamp in the Window": to the end of "The", then of "Lamp"; Ctrl+Left to its start.
    QTest::keyClick(surface, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(surface->textCursor().position(), 3);
    QTest::keyClick(surface, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(surface->textCursor().position(), 8);
    QTest::keyClick(surface, Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(surface->textCursor().position(), 4);
    QTest::keyClick(surface, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(surface->textCursor().selectedText(), QStringLiteral("Lamp"));
}

void tst_ReadingSurface::selectAllAndCopyTakeTheSurfacesText()
{
    m_status->setScreenReader(true);
    QVERIFY(EngineWait::until([&] { return surfaceShown(m_browser.get()); }));
    ReadingSurface *surface = m_browser->readingSurface();
    QVERIFY(!m_browser->ExecWB(DocumentView::Copy, DocumentView::DontPromptUser));
    QVERIFY(m_browser->ExecWB(DocumentView::SelectAll, DocumentView::DontPromptUser));
    QCOMPARE(surface->textCursor().selectedText().size(), surface->toPlainText().size());
    QApplication::clipboard()->clear();
    QVERIFY(m_browser->ExecWB(DocumentView::Copy, DocumentView::DontPromptUser));
    QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("A Word Before You Begin")));
}

AMBERVALE_TEST_MAIN(tst_ReadingSurface)

#include "tst_readingsurface.moc"
