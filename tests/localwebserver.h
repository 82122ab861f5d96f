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
// fresh folder, and sending on where a site says so; the requests it has answered are read from
// its log. One server serves a whole test program, a site to each test: starting Python costs
// more than most tests.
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
        // A request for `name` is answered with `status` (301, 302, 303, 307, 308) and `to`.
        bool redirect(const QString &name, int status, const QUrl &to)
        {
            return put(name + RedirectSuffix, QByteArray::number(status) + ' ' + to.toEncoded());
        }
        QUrl url(const QString &path) const { return m_server->url(m_folder + path); }
        // The same address over TLS, which the server refuses: the engine gets as far as asking.
        QUrl secureUrl(const QString &path) const
        {
            QUrl secure = url(path);
            secure.setScheme(QStringLiteral("https"));
            return secure;
        }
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
    static constexpr QLatin1StringView RedirectSuffix{".redirect"};

    // http.server's own handler, which answers a file "<name>.redirect" holding "<status> <address>"
    // with that redirect, and closes a connection that opens with a TLS handshake.
    static constexpr char Script[] = R"(
import http.server, os, socket

class Handler(http.server.SimpleHTTPRequestHandler):
    def handle(self):
        if self.connection.recv(1, socket.MSG_PEEK) == b'\x16':
            self.log_message('TLS handshake refused')
            return
        super().handle()

    def send_head(self):
        redirect = self.translate_path(self.path) + '.redirect'
        if not os.path.isfile(redirect):
            return super().send_head()
        with open(redirect) as f:
            status, location = f.read().split(' ', 1)
        self.send_response(int(status))
        self.send_header('Location', location)
        self.send_header('Content-Length', '0')
        self.end_headers()
        return None

server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
print('Serving HTTP on 127.0.0.1 port %d' % server.server_address[1], flush=True)
server.serve_forever()
)";

    bool start()
    {
        if (!m_dir.isValid())
            return false;
        m_server.setWorkingDirectory(m_dir.path());
        m_server.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-u"), QStringLiteral("-c"), QString::fromLatin1(Script) });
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
