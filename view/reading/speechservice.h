#ifndef SPEECHSERVICE_H
#define SPEECHSERVICE_H

#include <QObject>
#include <QTimer>

class QLocalSocket;
class QProcess;

// The desktop's speech service (speech-dispatcher), made sure of before the toolkit's speech
// engine connects to it. That engine's library connects, and starts a service that is not
// running, with calls that wait without end: for a service that takes the connection and never
// answers, the program would hang. So the service is looked for, started and asked for a sign
// of life here first, from the event loop and within a time limit, the way its library would
// reach it (SPEECHD_ADDRESS, else the user's runtime folder).
class SpeechService : public QObject
{
    Q_OBJECT

public:
    static constexpr int answerTimeout = 5000;
    static constexpr int startTimeout = 15000;

    explicit SpeechService(QObject *parent = nullptr);

    // Why no speech can be had, as far as can be told without starting or asking the service;
    // empty when it may answer.
    static QString whyUnavailable();

    // ready() or unavailable() follows, once.
    void reach();

Q_SIGNALS:
    void ready();
    void unavailable(const QString &reason);

private:
    // The service's Unix socket; empty when the address names another kind of connection,
    // which the library is left to reach on its own.
    static QString socketPath();
    static QString program();
    void ask();
    void start();
    void finish(const QString &reason);

    QLocalSocket *m_socket = nullptr;
    QProcess *m_process = nullptr;
    QTimer m_deadline;
    bool m_started = false;
    bool m_done = false;
};

#endif // SPEECHSERVICE_H
