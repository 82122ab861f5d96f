#ifndef STANDIN_H
#define STANDIN_H

#include "enginewait.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

// The stand-in speech service, started for one test at a pace of its own. Its records come
// on its standard output as it makes them.
class StandIn
{
public:
    static QString server() { return QStringLiteral(AMBERVALE_SOURCE_DIR "/tests/speech/speechserver.py"); }

    ~StandIn()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    // Listens in `folder`, where the program's speech client is sent by SPEECHD_ADDRESS.
    bool startIn(const QString &folder, int msPerChar)
    {
        const QString socket = folder + QStringLiteral("/speech.sock");
        qputenv("SPEECHD_ADDRESS", "unix_socket:" + QFile::encodeName(socket));
        return start(socket, msPerChar);
    }

    // Speaking takes `msPerChar` ms a character. Its own language is German, as the
    // desktop's would be on a German desktop.
    bool start(const QString &socket, int msPerChar)
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line == "ready")
                    m_ready = true;
                else
                    m_records.append(QJsonDocument::fromJson(line).object());
            }
        });
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {server(), QStringLiteral("--socket"), socket, QStringLiteral("--log"), socket + QStringLiteral(".log"),
                         QStringLiteral("--ms-per-char"), QString::number(msPerChar), QStringLiteral("--echo"),
                         QStringLiteral("--language"), QStringLiteral("de")});
        return EngineWait::until([this] { return m_ready || m_process.state() == QProcess::NotRunning; }) && m_ready;
    }

    QList<QJsonObject> records(const QString &event) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &record : m_records) {
            if (record.value(QLatin1String("event")).toString() == event)
                found.append(record);
        }
        return found;
    }
    QStringList spoken() const
    {
        QStringList texts;
        for (const QJsonObject &record : records(QStringLiteral("speak")))
            texts.append(record.value(QLatin1String("text")).toString());
        return texts;
    }
    const QList<QJsonObject> &all() const { return m_records; }

private:
    QProcess m_process;
    QList<QJsonObject> m_records;
    bool m_ready = false;
};

#endif // STANDIN_H
