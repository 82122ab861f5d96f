#include "testmain.h"

#include "common/textlinks.h"
#include "shell/hypertextbridge.h"
#include "view/book/bookview.h"
#include "view/book/resscheme.h"
#include "view/book/startpage.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServer>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QPushButton>

#include <memory>

namespace {

const QString objectsPath = QStringLiteral("/org/a11y/atspi/accessible");
const QString nullPath = QStringLiteral("/org/a11y/atspi/null");

// The toolkit's objects on the bus, as far as these tests need them: every object has role 61
// and the interfaces the toolkit gives it.
class ToolkitObjects : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() == u"GetRole")
            return connection.send(message.createReply(61u));
        if (message.member() == u"GetInterfaces")
            return connection.send(message.createReply(QStringList{QStringLiteral("toolkit")}));
        return false;
    }
};

} // namespace

// A screen reader asks a text for its links over the accessibility bus; the toolkit's bridge
// there knows of none. The bridge stands in front of the toolkit's objects and tells of the
// book's links, where they lie in the text and where they lead, and leaves the rest to the
// toolkit. Over a connection of two peers in the test, with a stand-in for the toolkit.
class tst_HypertextBridge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void theBookTellsOfItsLinks();
    void everyOtherCallIsTheToolkits_data();
    void everyOtherCallIsTheToolkits();
    void theToolkitIsBackWhenTheBridgeGoes();

private:
    QDBusMessage call(const QString &path, const QString &interface, const QString &member,
                      const QVariantList &arguments = {});
    QString pathOf(QObject *object) const;

    std::unique_ptr<QDBusServer> m_server;
    QDBusConnection m_program{QString()};
    // The screen reader's end.
    QDBusConnection m_reader{QString()};
    ToolkitObjects m_toolkit;
    std::unique_ptr<HypertextBridge> m_bridge;
    std::unique_ptr<BookView> m_view;
};

void tst_HypertextBridge::init()
{
    // A case whose start failed left its connection behind.
    QDBusConnection::disconnectFromPeer(QStringLiteral("a11y"));
    m_server = std::make_unique<QDBusServer>();
    QVERIFY(m_server->isConnected());
    connect(m_server.get(), &QDBusServer::newConnection, this,
            [this](const QDBusConnection &connection) { m_reader = connection; });
    QSignalSpy connected(m_server.get(), &QDBusServer::newConnection);
    // The program's end by the name the toolkit's bridge gives its connection to the bus.
    m_program = QDBusConnection::connectToPeer(m_server->address(), QStringLiteral("a11y"));
    QVERIFY(connected.wait());
    QVERIFY(m_program.registerVirtualObject(objectsPath, &m_toolkit, QDBusConnection::SubPath));

    m_view = std::make_unique<BookView>();
    m_view->resize(600, 400);
    m_view->showPage(ResScheme::toUrl(StartPage::address(QStringLiteral(AMBERVALE_BINARY))));
    QVERIFY(m_view->toPlainText().startsWith(QStringLiteral("The Lamp in the Window")));

    // As the toolkit makes its bridge active: it comes onto the bus just after it tells of it.
    m_bridge = std::make_unique<HypertextBridge>();
    QVERIFY(m_program.objectRegisteredAt(objectsPath) == &m_toolkit);
    m_bridge->accessibilityActiveChanged(true);
    QCoreApplication::processEvents();
    QCOMPARE(m_program.objectRegisteredAt(objectsPath), m_bridge.get());
}

void tst_HypertextBridge::cleanup()
{
    m_bridge.reset();
    m_view.reset();
    m_program.unregisterObject(objectsPath);
    QDBusConnection::disconnectFromPeer(QStringLiteral("a11y"));
    m_server.reset();
}

QDBusMessage tst_HypertextBridge::call(const QString &path, const QString &interface, const QString &member,
                                       const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(QString(), path, interface, member);
    message.setArguments(arguments);
    // The program's end answers in this thread: the call waits with the event loop running.
    return m_reader.call(message, QDBus::BlockWithGui, 5000);
}

QString tst_HypertextBridge::pathOf(QObject *object) const
{
    return objectsPath + u'/' + QString::number(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(object)));
}

static QString referencedPath(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return {};
    const QDBusArgument argument = reply.arguments().first().value<QDBusArgument>();
    QString service;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> service >> path;
    argument.endStructure();
    return path.path();
}

static QVariant propertyValue(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).value<QDBusVariant>().variant()
                                                      : QVariant();
}

void tst_HypertextBridge::theBookTellsOfItsLinks()
{
    const QString book = pathOf(m_view.get());
    const QString hypertext = QStringLiteral("org.a11y.atspi.Hypertext");
    const QStringList interfaces =
        call(book, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetInterfaces")).arguments().value(0).toStringList();
    QVERIFY2(interfaces.contains(hypertext) && interfaces.contains(QStringLiteral("org.a11y.atspi.Text")),
             qPrintable(interfaces.join(u' ')));

    const QList<TextLink> links = textLinks(*m_view->document());
    QVERIFY(!links.isEmpty());
    QCOMPARE(call(book, hypertext, QStringLiteral("GetNLinks")).arguments().value(0).toInt(), links.size());
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(m_view.get())->textInterface();
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString hyperlink = QStringLiteral("org.a11y.atspi.Hyperlink");
    for (int index = 0; index < links.size(); ++index) {
        const QString link = referencedPath(call(book, hypertext, QStringLiteral("GetLink"), {index}));
        QVERIFY2(link.startsWith(book + u'/'), qPrintable(link));
        const int start = propertyValue(call(link, properties, QStringLiteral("Get"), {hyperlink, QStringLiteral("StartIndex")})).toInt();
        const int end = propertyValue(call(link, properties, QStringLiteral("Get"), {hyperlink, QStringLiteral("EndIndex")})).toInt();
        QCOMPARE(start, links.at(index).start);
        QCOMPARE(end, links.at(index).end);
        QCOMPARE(call(link, hyperlink, QStringLiteral("GetURI"), {0}).arguments().value(0).toString(), links.at(index).href);
        QCOMPARE(call(book, hypertext, QStringLiteral("GetLinkIndex"), {start}).arguments().value(0).toInt(), index);
        QCOMPARE(call(book, hypertext, QStringLiteral("GetLinkIndex"), {end - 1}).arguments().value(0).toInt(), index);
    }
    // The title page's link is read where it stands.
    QCOMPARE(text->text(links.first().start, links.first().end), QStringLiteral("More free e-books from Palendor"));
    QCOMPARE(call(book, hypertext, QStringLiteral("GetLinkIndex"), {links.first().start - 1}).arguments().value(0).toInt(), -1);
    QCOMPARE(referencedPath(call(book, hypertext, QStringLiteral("GetLink"), {int(links.size())})), nullPath);
}

void tst_HypertextBridge::everyOtherCallIsTheToolkits_data()
{
    QTest::addColumn<bool>("ofTheBook");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariant>("answer");

    const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
    QTest::newRow("the book's role") << true << accessible << QStringLiteral("GetRole") << QVariant(61u);
    QTest::newRow("a button's role") << false << accessible << QStringLiteral("GetRole") << QVariant(61u);
    QTest::newRow("a button's interfaces, which has no links")
        << false << accessible << QStringLiteral("GetInterfaces") << QVariant(QStringList{QStringLiteral("toolkit")});
}

void tst_HypertextBridge::everyOtherCallIsTheToolkits()
{
    QFETCH(bool, ofTheBook);
    QFETCH(QString, interface);
    QFETCH(QString, member);
    QFETCH(QVariant, answer);

    QPushButton button(QStringLiteral("Back"));
    const QDBusMessage reply = call(pathOf(ofTheBook ? static_cast<QObject *>(m_view.get()) : &button), interface, member);
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(reply.arguments().value(0), answer);
}

void tst_HypertextBridge::theToolkitIsBackWhenTheBridgeGoes()
{
    m_bridge.reset();
    QCOMPARE(m_program.objectRegisteredAt(objectsPath), &m_toolkit);
    QCOMPARE(call(pathOf(m_view.get()), QStringLiteral("org.a11y.atspi.Hypertext"), QStringLiteral("GetNLinks")).type(),
             QDBusMessage::ErrorMessage);
    // Where the toolkit has nothing on the bus, nothing is stood in front of.
    m_program.unregisterObject(objectsPath);
    HypertextBridge bridge;
    QVERIFY(!bridge.standInFront(m_program));
    QVERIFY(!m_program.objectRegisteredAt(objectsPath));
}

AMBERVALE_TEST_MAIN(tst_HypertextBridge)
#include "tst_hypertextbridge.moc"
