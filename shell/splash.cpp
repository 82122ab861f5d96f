#include "splash.h"

#include "form1.h"
#include "platform.h"
#include "systemcolors.h"
#include "warmup.h"

#include "common/guard.h"
#include "common/programwindow.h"
#include "common/screenkeeper.h"
#include "common/taskbar.h"
#include "common/twips.h"

#include <QPainter>
#include <QTimer>

Splash::Splash(Platform &platform, WarmUp *warmUp)
    // A tool window rather than a splash screen: window managers offer no close on a splash
    // screen, and nothing may refuse to close this one.
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
    , m_platform(platform)
    , m_warmUp(warmUp)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("Splash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    ProgramWindow::mark(this);
    setGeometry(Twips::toPixels(3675), Twips::toPixels(3165), Twips::toPixels(5460), Twips::toPixels(1950));
    ScreenKeeper::keep(this);
    setFocusPolicy(Qt::NoFocus);
    Taskbar::keepOut(this);

    // The period starts with the window, before it is first painted.
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &Splash::Timer1_Timer);
    m_timer->start(interval);
}

void Splash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), SystemColors::inactiveCaption());
    // Natural size from the top-left corner: what lies beyond the window is cut off.
    painter.drawPixmap(0, 0, m_picture.pixmap(devicePixelRatio()));
    if (!m_painted) {
        m_painted = true;
        Q_EMIT shown();
    }
}

void Splash::Timer1_Timer()
{
    reportingFailure([this](const QString &message) { m_platform.runtimeError(message); }, [this] {
        m_timer->stop();
        // The main window is made, and drawn once off the screen, while the splash still shows,
        // and shown once it has closed: its controls, fonts and pictures are ready by then, and
        // the book follows the splash at once instead of after an empty screen.
        auto *form = new Form1(m_platform, m_warmUp);
        form->grab();
        close();
        form->show();
    });
}
