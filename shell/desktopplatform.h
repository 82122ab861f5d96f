#ifndef DESKTOPPLATFORM_H
#define DESKTOPPLATFORM_H

#include "platform.h"

#include <QObject>
#include <QProcessEnvironment>

#include <memory>

class ProcessLauncher;
class SteadyClock;

// The platform the program runs on: the steady clock, the desktop's launcher, message boxes
// and the end of the program. What it launches gets the environment the program was started
// with, not the switches the program has set for itself.
class DesktopPlatform : public QObject, public Platform
{
    Q_OBJECT

public:
    explicit DesktopPlatform(const QProcessEnvironment &startedWith);
    ~DesktopPlatform() override;

    QString executablePath() const override;
    DocumentView *createDocumentView(QWidget *parent) override;
    Clock &clock() override;
    Launcher &launcher() override;
    AboutBox &aboutBox() override;
    void endProgram() override;
    void runtimeError(const QString &message) override;

private:
    void end(int exitCode);

    std::unique_ptr<SteadyClock> m_clock;
    std::unique_ptr<ProcessLauncher> m_launcher;
    std::unique_ptr<AboutBox> m_aboutBox;
};

#endif // DESKTOPPLATFORM_H
