#include "runtimefolderfallback.h"

#include <QtGlobal>

#include <unistd.h>

namespace {

// A file, not a folder: nothing can be made below it, whoever runs the program. (Were it
// missing, the toolkit would make its folder at the top of the file system instead.)
constexpr char nowhere[] = "/dev/null";

} // namespace

RuntimeFolderFallback::RuntimeFolderFallback()
    : m_active(qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && ::access(nowhere, F_OK) == 0)
    , m_hadTemporaryFolder(qEnvironmentVariableIsSet("TMPDIR"))
    , m_temporaryFolder(qgetenv("TMPDIR"))
{
    if (m_active)
        qputenv("TMPDIR", nowhere);
}

RuntimeFolderFallback::~RuntimeFolderFallback()
{
    if (!m_active)
        return;
    if (m_hadTemporaryFolder)
        qputenv("TMPDIR", m_temporaryFolder);
    else
        qunsetenv("TMPDIR");
}

bool RuntimeFolderFallback::isAboutTheFallback(const QString &message)
{
    return message.startsWith(u"QStandardPaths: ") && message.contains(QLatin1String("'%1/").arg(QLatin1String(nowhere)));
}
