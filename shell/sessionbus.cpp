#include "sessionbus.h"

#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>

namespace {

constexpr char variable[] = "DBUS_SESSION_BUS_ADDRESS";

// A value in a D-Bus address: bytes outside the plain set go as %XX.
QByteArray escapedAddressValue(const QByteArray &value)
{
    return value.toPercentEncoding("/*\\", "~");
}

} // namespace

void SessionBus::keepFromLaunching()
{
    if (!qEnvironmentVariableIsEmpty(variable))
        return;
    // The bus of a systemd session has its socket in the runtime folder; the library would
    // look there first, and that bus is the session's own.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QByteArray socket = runtime + "/bus";
        struct stat status = {};
        if (::stat(socket.constData(), &status) == 0 && S_ISSOCK(status.st_mode)) {
            qputenv(variable, "unix:path=" + escapedAddressValue(socket));
            return;
        }
    }
    // An address of a kind that no library knows: connecting fails at once, and nothing is
    // launched.
    qputenv(variable, "disabled:");
}
