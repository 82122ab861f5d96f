#ifndef LOCALWEBSERVER_H
#define LOCALWEBSERVER_H

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

// Python's own web server on 127.0.0.1, at a port of its choosing, serving the files of a
// fresh folder; the requests it has answered are read from its log. One server serves a whole
// test program, a site to each test: starting Python costs more than most tests.
class LocalWebServer
{
public:
    // A folder of its own on the server. Its paths are written and read as if it were the
    // server's root; a request for a path outside every site counts against each of them.
    class Site
    {
    public:
        bool isValid() const { return m_server && m_server->m_port != 0; }
        bool put(const QString &name, const QByteArray &content) { return m_server->put(m_folder + name, content); }
        QUrl url(const QString &path) const { return m_server->url(m_folder + path); }
        // The paths asked for so far, in order; the engine's own asking for a site's icon aside.
        QStringList requests() { return m_server->requests(m_folder); }
        // Whether anything more is asked for within the given time; ends as soon as it is.
        bool askedWithin(int milliseconds) { return m_server->askedWithin(m_folder, milliseconds); }

    private:
        friend class LocalWebServer;
        Site(LocalWebServer *server, const QString &folder) : m_server(server), m_folder(folder) { }

        LocalWebServer *m_server;
        QString m_folder; // "site3/"
    };

    ~LocalWebServer()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }

    // A fresh site, with the server started at the first.
    Site site()
    {
        if (m_port == 0)
            start();
        return Site(this, QStringLiteral("site%1/").arg(m_sites++));
    }

private:
    bool start()
    {
        if (!m_dir.isValid())
            return false;
        m_server.setWorkingDirectory(m_dir.path());
        m_server.start(QStringLiteral("/usr/bin/python3"),
                       { QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                         QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("0") });
        if (!m_server.waitForStarted())
            return false;
        const QRegularExpression serving(QStringLiteral("port (\\d+)"));
        QByteArray said;
        while (m_port == 0 && m_server.waitForReadyRead(30000)) {
            said += m_server.readAllStandardOutput();
            m_port = serving.match(QString::fromLatin1(said)).captured(1).toInt();
        }
        return m_port != 0;
    }

    bool put(const QString &name, const QByteArray &content)
    {
        QFile file(m_dir.filePath(name));
        return QDir(m_dir.path()).mkpath(QFileInfo(name).path()) && file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
    }

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(path));
    }

    QStringList requests(const QString &folder)
    {
        m_log += QString::fromLocal8Bit(m_server.readAllStandardError());
        QStringList paths;
        const QRegularExpression request(QStringLiteral("\"[A-Z]+ (\\S+) HTTP/"));
        const QRegularExpression anySite(QStringLiteral("^/site\\d+/"));
        for (auto it = request.globalMatch(m_log); it.hasNext();) {
            const QString path = it.next().captured(1);
            if (path.startsWith(u'/' + folder))
                paths << path.mid(folder.size());
            else if (!anySite.match(path).hasMatch())
                paths << path;
        }
        paths.removeAll(QStringLiteral("/favicon.ico"));
        return paths;
    }

    bool askedWithin(const QString &folder, int milliseconds)
    {
        const qsizetype before = requests(folder).size();
        const QDeadlineTimer deadline(milliseconds);
        QSignalSpy logged(&m_server, &QProcess::readyReadStandardError);
        while (requests(folder).size() == before) {
            if (deadline.hasExpired() || !logged.wait(int(qMax<qint64>(1, deadline.remainingTime()))))
                return requests(folder).size() > before;
        }
        return true;
    }

    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_log;
    int m_port = 0;
    int m_sites = 0;
};

#endif // LOCALWEBSERVER_H
