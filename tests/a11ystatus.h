#ifndef A11YSTATUS_H
#define A11YSTATUS_H

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>

// The desktop's accessibility bus as a screen reader's start and end change it: the state a
// screen reader is running, read and followed through the properties interface. Virtual, as
// the connection would answer that interface of an object of its own by itself.
class A11yStatus : public QDBusVirtualObject
{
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

#endif // A11YSTATUS_H
