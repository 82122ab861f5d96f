#include "screenreaderwatch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

const QString service = QStringLiteral("org.a11y.Bus");
const QString path = QStringLiteral("/org/a11y/bus");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString status = QStringLiteral("org.a11y.Status");
const QString screenReader = QStringLiteral("ScreenReaderEnabled");

} // namespace

ScreenReaderWatch::ScreenReaderWatch(QObject *parent)
    : QObject(parent)
{
    // Without a bus named, the D-Bus library would start one of its own (see SessionBus); the
    // program always names one, if only one that does not exist.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(service, path, properties, QStringLiteral("PropertiesChanged"), this,
                SLOT(statusChanged(QString,QVariantMap,QStringList)));
    // The accessibility bus may come after the program, with a screen reader already on.
    m_service = new QDBusServiceWatcher(service, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_service, &QDBusServiceWatcher::serviceRegistered, this, &ScreenReaderWatch::ask);
    connect(m_service, &QDBusServiceWatcher::serviceUnregistered, this, [this] { setRunning(false); });
    ask();
}

void ScreenReaderWatch::ask()
{
    QDBusMessage get = QDBusMessage::createMethodCall(service, path, properties, QStringLiteral("Get"));
    get << status << screenReader;
    // Asking must not start the accessibility bus: the desktop starts it where it is wanted.
    get.setAutoStartService(false);
    auto *call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(get), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        call->deleteLater();
        if (reply.isValid())
            setRunning(reply.value().variant().toBool());
    });
}

void ScreenReaderWatch::statusChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
{
    if (interface == status && changed.contains(screenReader))
        setRunning(changed.value(screenReader).toBool());
}

void ScreenReaderWatch::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    emit runningChanged(running);
}
