#include "announcer.h"

#include <QAccessibleWidget>

Announcer::Announcer(QWidget *parent, Tell tell)
    : QWidget(parent)
    , m_tell(tell)
{
    QAccessible::installFactory(accessible);
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    // Out of sight for good: a screen reader speaks a notification whenever it shows, and the
    // window's showing would be one.
    hide();
}

void Announcer::announce(const QString &text)
{
    setAccessibleName(text);
    // The desktop's screen readers speak a notification as it shows; the same words again are
    // no change of name to them.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    m_tell(&shown);
}

QAccessibleInterface *Announcer::accessible(const QString &, QObject *object)
{
    auto *announcer = qobject_cast<Announcer *>(object);
    return announcer ? new QAccessibleWidget(announcer, QAccessible::Notification) : nullptr;
}
