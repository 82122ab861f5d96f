/*
 * Checks that speech-dispatcher is reachable, without blocking, before the speech engine is made.
 * reach() passes a non-Unix address straight to ready(); otherwise ask() connects to the socket,
 * sends one command and waits for a line. If the server is absent on the first try, start() runs
 * the program, and after a clean exit ask() tries again. One deadline timer limits each phase, and
 * finish() sends the single result signal and detaches the socket and process.
 */
#include "speechservice.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTextToSpeech>

namespace {

const char engineName[] = "speechd";

} // namespace

SpeechService::SpeechService(QObject *parent)
    : QObject(parent)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        // A process is held only while the started program is still running, so a timeout then
        // means it did not start; otherwise the socket did not answer.
        finish(m_process ? tr("The speech service (speech-dispatcher) did not start")
                         : tr("The speech service (speech-dispatcher) does not answer"));
    });
}

QString SpeechService::whyUnavailable()
{
    if (!QTextToSpeech::availableEngines().contains(QLatin1String(engineName)))
        return tr("Qt's speech-dispatcher plugin is not installed (qt6-speech-speechd-plugin)");
    const QString socket = socketPath();
    // Only a known socket path that has no file and no program to create it is ruled out here; an
    // empty path, meaning another kind of address, is not judged.
    if (!socket.isEmpty() && !QFileInfo::exists(socket) && program().isEmpty())
        return tr("No speech service is installed (speech-dispatcher)");
    return {};
}

// As speech-dispatcher's own library reads it: "unix_socket[:path]" or "inet_socket[:...]".
QString SpeechService::socketPath()
{
    const QString address = qEnvironmentVariable("SPEECHD_ADDRESS");
    // "unix_socket:/tmp/s.sock" gives the method "unix_socket" and the path "/tmp/s.sock";
    // "inet_socket:..." returns empty; an unset variable gives an empty method and falls through
    // to the default path.
    const QString method = address.section(QLatin1Char(':'), 0, 0);
    if (!address.isEmpty() && method != QLatin1String("unix_socket"))
        return {};
    const QString path = address.section(QLatin1Char(':'), 1);
    if (!path.isEmpty())
        return path;
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return runtime + QStringLiteral("/speech-dispatcher/speechd.sock");
}

QString SpeechService::program()
{
    return QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher"));
}

void SpeechService::reach()
{
    // Another kind of address is reported ready at once, and the library reaches it on its own.
    if (socketPath().isEmpty()) {
        finish({});
        return;
    }
    ask();
}

// Any answer will do: the service reads commands and answers each, errors included.
void SpeechService::ask()
{
    // On the second ask, after a start, the old socket is replaced.
    delete m_socket;
    m_socket = new QLocalSocket(this);
    connect(m_socket, &QLocalSocket::connected, this, [this] { m_socket->write("GET OUTPUT_MODULE\r\n"); });
    connect(m_socket, &QLocalSocket::readyRead, this, [this] {
        // A line must be complete; partial data waits for more, within the deadline.
        if (m_socket->canReadLine())
            finish({});
    });
    connect(m_socket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError error) {
        const bool absent = error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError;
        // Only the first absence starts the service; an absence after a start is final, so this
        // cannot loop.
        if (absent && !m_started)
            start();
        else
            finish(tr("The speech service (speech-dispatcher) does not answer"));
    });
    m_deadline.start(answerTimeout);
    m_socket->connectToServer(socketPath());
}

// As its library would: the service forks itself off and the started process ends once it
// takes connections.
void SpeechService::start()
{
    m_started = true;
    // The answer deadline must not fire while the program starts; it is restarted below with
    // startTimeout.
    m_deadline.stop();
    const QString service = program();
    if (service.isEmpty()) {
        finish(tr("No speech service is installed (speech-dispatcher)"));
        return;
    }
    m_process = new QProcess(this);
    // Standard output is discarded, while standard error is kept for the failure message.
    m_process->setStandardOutputFile(QProcess::nullDevice());
    connect(m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && exitCode == 0) {
            // Deleted later because this runs inside its own signal. Clearing the pointer makes a
            // later timeout report "does not answer".
            m_process->deleteLater();
            m_process = nullptr;
            ask();
            return;
        }
        // Standard error of "  error: x\nmore" gives "error: x".
        const QString said = QString::fromLocal8Bit(m_process->readAllStandardError()).trimmed().section(u'\n', 0, 0);
        finish(said.isEmpty() ? tr("The speech service (speech-dispatcher) did not start")
                              : tr("The speech service did not start: %1").arg(said));
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Other process errors arrive through finished or the deadline.
        if (error == QProcess::FailedToStart)
            finish(tr("The speech service (speech-dispatcher) did not start"));
    });
    m_deadline.start(startTimeout);
    m_process->start(service, {QStringLiteral("--spawn"), QStringLiteral("--communication-method"),
                               QStringLiteral("unix_socket"), QStringLiteral("--socket-path"), socketPath()});
}

void SpeechService::finish(const QString &reason)
{
    // The timer, the socket and the process can each end the attempt; only the first to do so
    // counts.
    if (m_done)
        return;
    m_done = true;
    m_deadline.stop();
    if (m_socket) {
        // Disconnected first, so that the abort and any later socket or process signals do not
        // call back in.
        m_socket->disconnect(this);
        m_socket->abort();
    }
    if (m_process)
        m_process->disconnect(this);
    if (reason.isEmpty())
        Q_EMIT ready();
    else
        Q_EMIT unavailable(reason);
}
