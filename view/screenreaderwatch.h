#ifndef SCREENREADERWATCH_H
#define SCREENREADERWATCH_H

#include <QObject>
#include <QStringList>
#include <QVariantMap>

class QDBusServiceWatcher;

// Whether a screen reader runs, as the desktop tells it: the ScreenReaderEnabled state of the
// accessibility bus on the session bus, followed as it changes. Asked without waiting, and
// never starts that bus itself; without a session bus no screen reader runs.
class ScreenReaderWatch : public QObject
{
    Q_OBJECT

public:
    explicit ScreenReaderWatch(QObject *parent = nullptr);

    bool isRunning() const { return m_running; }

Q_SIGNALS:
    void runningChanged(bool running);

private Q_SLOTS:
    void statusChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    void ask();
    void setRunning(bool running);

    QDBusServiceWatcher *m_service = nullptr;
    bool m_running = false;
};

#endif // SCREENREADERWATCH_H
