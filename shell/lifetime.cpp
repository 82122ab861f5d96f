#include "lifetime.h"

#include "common/programwindow.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

static bool isProgramWindow(const QWidget *widget)
{
    // A dialog goes with the window that owns it. The engine's views, a widget rendered off the
    // screen and whatever else the toolkit makes a window of its own are no windows a reader
    // can see or close.
    if (!widget->isWindow() || widget->parentWidget() || widget->testAttribute(Qt::WA_DontShowOnScreen)
        || !ProgramWindow::isMarked(widget))
        return false;
    switch (widget->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop:
        return false;
    default:
        return true;
    }
}

Lifetime::Lifetime(QObject *parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

Lifetime::~Lifetime()
{
    qApp->removeEventFilter(this);
}

bool Lifetime::anyWindowOpen()
{
    const auto windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget *window) {
        return isProgramWindow(window) && window->isVisible();
    });
}

bool Lifetime::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if ((type == QEvent::Hide || type == QEvent::Close) && watched->isWidgetType()
        && isProgramWindow(static_cast<QWidget *>(watched)) && !m_checkPending) {
        m_checkPending = true;
        QMetaObject::invokeMethod(this, &Lifetime::check, Qt::QueuedConnection);
    }
    return false;
}

void Lifetime::check()
{
    m_checkPending = false;
    if (!anyWindowOpen())
        Q_EMIT ended();
}
