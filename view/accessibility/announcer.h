#ifndef ANNOUNCER_H
#define ANNOUNCER_H

#include <QAccessible>
#include <QWidget>

// Tells a screen reader of a change that moves no focus, such as the page a link opened or the
// book come back to: a notification, which the screen reader speaks by its name as it shows. It
// takes no room and no input.
class Announcer : public QWidget
{
    Q_OBJECT

public:
    // How assistive technology is told: the desktop's way unless a test listens instead.
    using Tell = void (*)(QAccessibleEvent *event);

    explicit Announcer(QWidget *parent = nullptr, Tell tell = &QAccessible::updateAccessibility);

    // Said again however often it is the same.
    void announce(const QString &text);

    // For QAccessible::installFactory. A registered interface would be lost whenever the
    // interfaces of the window it is in are made anew (as when the window takes the view),
    // and the one made in its place would be a plain one.
    static QAccessibleInterface *accessible(const QString &className, QObject *object);

private:
    Tell m_tell;
};

#endif // ANNOUNCER_H
