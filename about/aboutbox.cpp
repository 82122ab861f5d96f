#include "aboutbox.h"

#include "dialog.h"

#include "common/fixedbox.h"
#include "common/programwindow.h"
#include "common/taskbar.h"

#include <QEvent>
#include <QTimer>

namespace {

// The box has no minimise button, yet a window manager may offer to minimise it anyway. Out
// of the taskbar, a minimised box could not be found again, and it would keep the program
// running with nothing on the screen: it comes straight back.
class StaysRestored : public QObject
{
public:
    explicit StaysRestored(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

    static void restore(QWidget *window)
    {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::WindowStateChange && m_window->isMinimized())
            QTimer::singleShot(0, this, [this] { restore(m_window); });
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

AboutBox::AboutBox(Launcher &launcher, std::function<void(const QString &)> runtimeError)
    : m_launcher(launcher)
    , m_runtimeError(std::move(runtimeError))
{
}

// The box refers to the launcher; it must not outlive the one who handed it out.
AboutBox::~AboutBox()
{
    delete m_dialog;
}

void AboutBox::show()
{
    // A box that has been closed is only waiting to be deleted: it does not count.
    if (!dialog()) {
        m_dialog = new Dialog(m_launcher, m_runtimeError);
        ProgramWindow::mark(m_dialog);
        Taskbar::keepOut(m_dialog);
        FixedBox::keepFixed(m_dialog);
        new StaysRestored(m_dialog);
        m_dialog->show();
    } else {
        StaysRestored::restore(m_dialog);
    }
    m_dialog->activateWindow();
}

Dialog *AboutBox::dialog() const
{
    return m_dialog && m_dialog->isVisible() ? m_dialog.data() : nullptr;
}
