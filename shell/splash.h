#ifndef SPLASH_H
#define SPLASH_H

#include "common/artwork.h"

#include <QPointer>
#include <QWidget>

class Platform;
class QTimer;
class WarmUp;

class Splash : public QWidget
{
    Q_OBJECT

public:
    static constexpr int interval = 3000;

    // warmUp: handed on to the main window.
    explicit Splash(Platform &platform, WarmUp *warmUp = nullptr);

    QTimer *Timer1() const { return m_timer; }

Q_SIGNALS:
    // The picture is on the screen for the first time.
    void shown();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Timer1_Timer();

    Platform &m_platform;
    QPointer<WarmUp> m_warmUp;
    Artwork m_picture{QStringLiteral(":/splash.gif")};
    QTimer *m_timer = nullptr;
    bool m_painted = false;
};

#endif // SPLASH_H
