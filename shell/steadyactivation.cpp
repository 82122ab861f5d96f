#include "steadyactivation.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>
#include <QWindow>

SteadyActivation::SteadyActivation(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    // The window's platform window may be made later, and made again: the events are looked
    // at on their way to it.
    qApp->installEventFilter(this);
}

bool SteadyActivation::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_window && (type == QEvent::WindowActivate || type == QEvent::WindowDeactivate)) {
        m_told = type == QEvent::WindowActivate;
        return false;
    }
    if ((type != QEvent::FocusIn && type != QEvent::FocusOut) || watched != m_window->windowHandle())
        return false;
    // Tab into the window hands the focus to its first or last control.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
        return false;
    const bool active = m_window->isActiveWindow();
    if (active == m_told)
        return true;
    m_told = active;
    return false;
}
