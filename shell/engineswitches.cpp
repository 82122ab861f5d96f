#include "engineswitches.h"

#include <QByteArray>
#include <QtGlobal>

namespace {

constexpr const char *othersSwitches[] = {
    "QTWEBENGINE_REMOTE_DEBUGGING",
    "QTWEBENGINEPROCESS_PATH",
    "QTWEBENGINE_RESOURCES_PATH",
    "QTWEBENGINE_LOCALES_PATH",
    "QTWEBENGINE_DICTIONARIES_PATH",
    "QTWEBENGINE_DISABLE_GPU_THREAD",
    // Chromium's own.
    "SSLKEYLOGFILE",
    "CHROME_DEVEL_SANDBOX",
    "CHROME_SANDBOX_DEBUGGING",
};

} // namespace

void EngineSwitches::takeOver()
{
    for (const char *name : othersSwitches)
        qunsetenv(name);
    // Chromium logs errors it recovers from (a GPU channel that takes a second try) on ordinary
    // starts; only its fatal ones reach stderr.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", QByteArray("--log-level=3"));
}
