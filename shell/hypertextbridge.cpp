/*
 * Takes the toolkit's accessibility bridge's place at the objects' path on the bus once
 * accessibility turns active. It answers the Hypertext and Hyperlink calls for texts that
 * implement AccessibleHypertext and adds Hypertext to their interfaces. Every other message goes
 * on to the toolkit's object it displaced. Links get paths below their text's path, numbered by
 * their place in hyperlinks(). On destruction the toolkit's object is put back.
 */
#include "hypertextbridge.h"

#include "common/textlinks.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

// Where the toolkit's bridge keeps its objects on the bus, and the name it connects by.
const QString objectsPath = QStringLiteral("/org/a11y/atspi/accessible");
const QString busName = QStringLiteral("a11y");
// GetLink and GetObject answer with this path when there is no object to point to.
const QString nullPath = QStringLiteral("/org/a11y/atspi/null");
const QString accessibleName = QStringLiteral("org.a11y.atspi.Accessible");
const QString hypertextName = QStringLiteral("org.a11y.atspi.Hypertext");
const QString hyperlinkName = QStringLiteral("org.a11y.atspi.Hyperlink");
const QString propertiesName = QStringLiteral("org.freedesktop.DBus.Properties");
// A link's path is its text's, then this, then its number among the text's links.
const QString linkPart = QStringLiteral("/link/");

// An object on the bus as the accessibility protocol names one: its connection and its path.
struct ObjectReference
{
    QString service;
    QDBusObjectPath path;
};

// Marshalled as the (so) structure the protocol uses for references: a connection name and an
// object path.
QDBusArgument &operator<<(QDBusArgument &argument, const ObjectReference &reference)
{
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ObjectReference &reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

// The interfaces the toolkit's bridge gives an object, and the links besides.
QStringList interfacesOf(QAccessibleInterface *accessible)
{
    QStringList names{accessibleName};
    if (!accessible->rect().isEmpty() || (accessible->object() && accessible->object()->isWidgetType()))
        names << QStringLiteral("org.a11y.atspi.Component");
    if (accessible->actionInterface() || accessible->valueInterface())
        names << QStringLiteral("org.a11y.atspi.Action");
    if (accessible->textInterface())
        names << QStringLiteral("org.a11y.atspi.Text");
    if (accessible->editableTextInterface())
        names << QStringLiteral("org.a11y.atspi.EditableText");
    if (accessible->valueInterface())
        names << QStringLiteral("org.a11y.atspi.Value");
    if (accessible->tableInterface())
        names << QStringLiteral("org.a11y.atspi.Table");
    if (accessible->tableCellInterface())
        names << QStringLiteral("org.a11y.atspi.TableCell");
    // Added without a condition: interfacesOf is only called for accessibles that are
    // AccessibleHypertext.
    names << hypertextName;
    return names;
}

bool reply(const QDBusMessage &message, const QDBusConnection &connection, const QVariant &value)
{
    return connection.send(message.createReply(value));
}

QVariant reference(const QDBusConnection &connection, const QString &path)
{
    // The connection's own unique name, so the screen reader comes back to this process for the
    // link.
    return QVariant::fromValue(ObjectReference{connection.baseService(), QDBusObjectPath(path)});
}

} // namespace

Q_DECLARE_METATYPE(ObjectReference)

HypertextBridge::HypertextBridge(QObject *parent)
    : QDBusVirtualObject(parent)
{
    qDBusRegisterMetaType<ObjectReference>();
    // The observer hears only later changes; the check below covers accessibility that is already
    // active.
    QAccessible::installActivationObserver(this);
    if (QAccessible::isActive())
        accessibilityActiveChanged(true);
}

HypertextBridge::~HypertextBridge()
{
    QAccessible::removeActivationObserver(this);
    QDBusConnection connection(m_connectionName);
    // The toolkit's object is put back only while this bridge still holds the path on the
    // connection it took over.
    if (m_toolkit && connection.isConnected() && connection.objectRegisteredAt(objectsPath) == this) {
        connection.unregisterObject(objectsPath);
        connection.registerVirtualObject(objectsPath, m_toolkit, QDBusConnection::SubPath);
    }
}

void HypertextBridge::accessibilityActiveChanged(bool active)
{
    // The toolkit puts its bridge on the bus just after it tells of the change.
    if (active)
        QMetaObject::invokeMethod(this, [this] { standInFront(QDBusConnection(busName)); }, Qt::QueuedConnection);
}

bool HypertextBridge::standInFront(QDBusConnection connection)
{
    if (!connection.isConnected())
        return false;
    QObject *registered = connection.objectRegisteredAt(objectsPath);
    if (registered == this)
        return true;
    // Only a virtual object can be stood in front of; an empty path or another kind of object
    // leaves everything as it is.
    auto *toolkit = qobject_cast<QDBusVirtualObject *>(registered);
    if (!toolkit)
        return false;
    // If this bridge cannot register, the toolkit's object goes back, so the path is not left
    // without a handler.
    connection.unregisterObject(objectsPath);
    if (!connection.registerVirtualObject(objectsPath, this, QDBusConnection::SubPath)) {
        connection.registerVirtualObject(objectsPath, toolkit, QDBusConnection::SubPath);
        return false;
    }
    // Kept so that unhandled messages and introspection reach it, and the destructor can restore
    // it.
    m_toolkit = toolkit;
    m_connectionName = connection.name();
    return true;
}

QString HypertextBridge::introspect(const QString &path) const
{
    return m_toolkit ? m_toolkit->introspect(path) : QString();
}

bool HypertextBridge::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    const QString path = message.path();
    // For example, .../accessible/42/link/3 is link 3 of text 42. The marker must come after
    // position 0.
    if (const qsizetype link = path.indexOf(linkPart); link > 0)
        return answerForLink(path.left(link), path.mid(link + linkPart.size()), message, connection);
    // Anything the text does not answer, and every path that is not a hypertext, goes to the
    // toolkit's object.
    if (answerForText(path, message, connection))
        return true;
    return m_toolkit && m_toolkit->handleMessage(message, connection);
}

std::pair<QAccessibleInterface *, AccessibleHypertext *> HypertextBridge::textAt(const QString &path) const
{
    // The path must be the objects' path, a slash and a numeric id: .../accessible/42 gives id 42.
    // Anything else gives a pair of nulls.
    if (!path.startsWith(objectsPath + u'/'))
        return {};
    bool number = false;
    const QAccessible::Id id = path.mid(objectsPath.size() + 1).toUInt(&number);
    QAccessibleInterface *accessible = number ? QAccessible::accessibleInterface(id) : nullptr;
    if (!accessible || !accessible->isValid())
        return {};
    auto *hypertext = dynamic_cast<AccessibleHypertext *>(accessible);
    return hypertext ? std::pair(accessible, hypertext) : std::pair<QAccessibleInterface *, AccessibleHypertext *>();
}

bool HypertextBridge::answerForText(const QString &path, const QDBusMessage &message, const QDBusConnection &connection)
{
    const auto [accessible, hypertext] = textAt(path);
    if (!hypertext)
        return false;
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    // Answered here so that Hypertext shows up among the interfaces; other Accessible calls go to
    // the toolkit.
    if (message.interface() == accessibleName && member == u"GetInterfaces")
        return reply(message, connection, interfacesOf(accessible));
    if (message.interface() != hypertextName)
        return false;
    // Read afresh for each call, so counts and indexes follow the text as it changes.
    const QList<TextLink> links = hypertext->hyperlinks();
    if (member == u"GetNLinks")
        return reply(message, connection, int(links.size()));
    if (member == u"GetLink" && arguments.size() == 1) {
        const int index = arguments.at(0).toInt();
        const bool known = index >= 0 && index < links.size();
        // An index out of range gets the null path, not an error. For text .../accessible/42,
        // GetLink(2) gives .../accessible/42/link/2.
        return reply(message, connection, reference(connection, known ? path + linkPart + QString::number(index) : nullPath));
    }
    if (member == u"GetLinkIndex" && arguments.size() == 1) {
        const int offset = arguments.at(0).toInt();
        for (qsizetype index = 0; index < links.size(); ++index) {
            // Ranges are half-open: a link from 10 to 14 holds offsets 10 to 13. The first link
            // that holds the offset wins, and -1 means none.
            if (offset >= links.at(index).start && offset < links.at(index).end)
                return reply(message, connection, int(index));
        }
        return reply(message, connection, -1);
    }
    return false;
}

bool HypertextBridge::answerForLink(const QString &textPath, const QString &number, const QDBusMessage &message,
                                    const QDBusConnection &connection)
{
    // A text that is gone or a link number that is not an integer returns false, and handleMessage
    // reports the message as not handled.
    const AccessibleHypertext *hypertext = textAt(textPath).second;
    bool isNumber = false;
    const int index = number.toInt(&isNumber);
    if (!hypertext || !isNumber)
        return false;
    const QList<TextLink> links = hypertext->hyperlinks();
    const bool valid = index >= 0 && index < links.size();
    // An index out of range still gets answers, from a default link: start and end 0, no href,
    // IsValid false.
    const TextLink link = valid ? links.at(index) : TextLink();
    QString member = message.member();
    QVariantList arguments = message.arguments();
    // A property is asked for by its name through the properties interface.
    bool property = false;
    // A properties Get for a Hyperlink property becomes that property's name, and its answer is
    // later wrapped in a variant. Other properties calls are not handled.
    if (message.interface() == propertiesName && member == u"Get" && arguments.size() == 2
        && arguments.at(0).toString() == hyperlinkName) {
        member = arguments.at(1).toString();
        property = true;
    } else if (message.interface() != hyperlinkName) {
        return false;
    }
    QVariant value;
    if (member == u"StartIndex")
        value = link.start;
    else if (member == u"EndIndex")
        value = link.end;
    else if (member == u"NAnchors")
        value = valid ? 1 : 0;
    else if (member == u"IsValid" && !property)
        value = valid;
    else if (member == u"GetURI" && !property)
        value = link.href;
    else if (member == u"GetObject" && !property)
        // The link has no object of its own in the text.
        value = reference(connection, nullPath);
    else
        return false;
    // Get returns its value inside a D-Bus variant; a method returns it as it is.
    return reply(message, connection, property ? QVariant::fromValue(QDBusVariant(value)) : value);
}
