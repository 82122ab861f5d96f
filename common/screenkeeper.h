#ifndef SCREENKEEPER_H
#define SCREENKEEPER_H

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QRect>
#include <QScreen>
#include <QWidget>

// Windows open where they were stored. Only a window that would reach past the free part of
// its screen is moved, and only as far as it takes to bring it inside. The window manager
// adds its frame after the first show, which can push a window over the edge: the keeper
// looks once more then, and goes.
class ScreenKeeper : public QObject
{
public:
    static void keep(QWidget *window) { new ScreenKeeper(window); }

    // Along one axis: the shift that brings [low, high] inside [areaLow, areaHigh]; a span
    // longer than the area keeps its start in view, where the title bar and the start of each
    // line are.
    static int shiftAlong(int low, int high, int areaLow, int areaHigh)
    {
        int shift = 0;
        if (high > areaHigh)
            shift = areaHigh - high;
        if (low + shift < areaLow)
            shift = areaLow - low;
        return shift;
    }

    static QPoint shiftInto(const QRect &frame, const QRect &area)
    {
        return QPoint(shiftAlong(frame.left(), frame.right(), area.left(), area.right()),
                      shiftAlong(frame.top(), frame.bottom(), area.top(), area.bottom()));
    }

    // The free part (without panels and docks) of the screen the window is on.
    static QRect availableArea(const QWidget *window)
    {
        const QRect frame = window->frameGeometry();
        QScreen *screen = QGuiApplication::screenAt(frame.center());
        if (!screen)
            screen = QGuiApplication::screenAt(frame.topLeft());
        if (!screen)
            screen = window->screen();
        return screen ? screen->availableGeometry() : QRect();
    }

    // The events around which the window manager's frame may have arrived: no event of its own
    // says so, and it changes no size of the client area.
    static bool mayBringFrame(QEvent::Type type)
    {
        switch (type) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::WindowActivate:
        case QEvent::UpdateRequest:
        case QEvent::Paint:
            return true;
        default:
            return false;
        }
    }

    // Moves a top-level window, frame included, just inside the free part of its screen.
    static void moveInside(QWidget *window)
    {
        const QRect area = availableArea(window);
        if (area.isEmpty())
            return;
        const QPoint shift = shiftInto(window->frameGeometry(), area);
        // The client area moves with the frame; placing it keeps the frame's share as it is,
        // known or not yet.
        if (!shift.isNull())
            window->setGeometry(window->geometry().translated(shift));
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (mayBringFrame(event->type()) && !m_framed && m_window->isVisible()
            && m_window->frameGeometry() != m_window->geometry()) {
            m_framed = true;
            moveInside(m_window);
            deleteLater();
        }
        return false;
    }

private:
    explicit ScreenKeeper(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        moveInside(window);
        window->installEventFilter(this);
    }

    QWidget *m_window;
    bool m_framed = false;
};

#endif // SCREENKEEPER_H
