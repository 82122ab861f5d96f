#ifndef RUNTIMEFOLDERFALLBACK_H
#define RUNTIMEFOLDERFALLBACK_H

#include <QByteArray>
#include <QString>

// While the application object is made, the toolkit looks into the runtime folder (for the
// file that marks a Flatpak sandbox). Where the session names none in XDG_RUNTIME_DIR, it makes
// a folder of its own in the temporary folder for that, and leaves it there after the program.
// While an object of this class lives, that fallback leads where no folder can be made; the
// toolkit's two lines about it are no news.
class RuntimeFolderFallback
{
public:
    RuntimeFolderFallback();
    ~RuntimeFolderFallback();

    RuntimeFolderFallback(const RuntimeFolderFallback &) = delete;
    RuntimeFolderFallback &operator=(const RuntimeFolderFallback &) = delete;

    static bool isAboutTheFallback(const QString &message);

private:
    bool m_active = false;
    bool m_hadTemporaryFolder = false;
    QByteArray m_temporaryFolder;
};

#endif // RUNTIMEFOLDERFALLBACK_H
