#include "desktopplatform.h"

#include "about/aboutbox.h"
#include "about/processlauncher.h"
#include "common/localfilename.h"
#include "common/programwindow.h"
#include "faithbar/steadyclock.h"
#include "view/webbrowser.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <climits>
#include <unistd.h>

DesktopPlatform::DesktopPlatform(const QProcessEnvironment &startedWith)
    : m_clock(std::make_unique<SteadyClock>())
    , m_launcher(std::make_unique<ProcessLauncher>(startedWith))
    , m_aboutBox(std::make_unique<AboutBox>(*m_launcher, [this](const QString &message) { runtimeError(message); }))
{
}

DesktopPlatform::~DesktopPlatform() = default;

QString DesktopPlatform::executablePath() const
{
    // The system's own bytes: the toolkit's answer is empty for a folder whose name is not
    // valid UTF-8.
    QByteArray path(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || length >= path.size())
        return QCoreApplication::applicationFilePath();
    path.truncate(length);
    return LocalFileName::decode(path);
}

DocumentView *DesktopPlatform::createDocumentView(QWidget *parent)
{
    return new WebBrowser(parent);
}

Clock &DesktopPlatform::clock()
{
    return *m_clock;
}

Launcher &DesktopPlatform::launcher()
{
    return *m_launcher;
}

AboutBox &DesktopPlatform::aboutBox()
{
    return *m_aboutBox;
}

void DesktopPlatform::endProgram()
{
    end(0);
}

void DesktopPlatform::runtimeError(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ambervale"),
                    QObject::tr("Run-time error:\n\n%1").arg(message));
    // The program ends when the reader has read it, not when its last other window goes.
    ProgramWindow::mark(&box);
    box.exec();
    end(1);
}

void DesktopPlatform::end(int exitCode)
{
    // Every window goes at once; the event loop returns before another handler can run.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        window->hide();
    QCoreApplication::exit(exitCode);
}
