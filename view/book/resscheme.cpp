#include "resscheme.h"

#include "view/book/resourcereader.h"

#include "common/localfilename.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <optional>

#include <sys/stat.h>

namespace {

constexpr QLatin1StringView Scheme("res");
constexpr QLatin1StringView ExeSuffix(".exe");

// What a file's page may do: show its own text with its own inline styles, nothing more. No
// script, frame, picture, font, fetch or form reaches anything, whatever the page holds.
constexpr char Policy[] = "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                          "style-src 'unsafe-inline'; form-action 'none'; base-uri 'none'\">";

// The engine takes no response headers from a scheme handler, so the policy goes into the page
// itself, ahead of anything the page says: after a leading document type declaration, which
// must stay first to keep the page's rendering mode, or else at the very start.
QByteArray withPolicy(const QByteArray &page)
{
    qsizetype at = 0;
    if (page.left(9).compare("<!DOCTYPE", Qt::CaseInsensitive) == 0) {
        // The declaration ends at its first ">", whatever it holds.
        const qsizetype end = page.indexOf('>');
        if (end > 0)
            at = end + 1;
    }
    return page.left(at) + Policy + page.mid(at);
}

void replyWith(QWebEngineUrlRequestJob *job, const QByteArray &contentType, const QByteArray &bytes)
{
    // The job owns the buffer, so the buffer goes when the engine is done with the job.
    auto *buffer = new QBuffer(job);
    buffer->setData(withPolicy(bytes));
    buffer->open(QIODevice::ReadOnly);
    job->reply(contentType, buffer);
}

QByteArray notFoundPage(const QString &reason)
{
    return QStringLiteral("<!DOCTYPE html>\n<html><head><title>Book not found</title></head>\n"
                          "<body><h1>The book could not be found</h1>\n<p>%1</p></body></html>\n")
            .arg(reason.toHtmlEscaped())
            .toUtf8();
}

// By the bytes of the name, which need not be valid UTF-8 (LocalFileName).
bool isFile(const QString &path)
{
    struct stat status = {};
    return ::stat(LocalFileName::encode(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// The file the address names. Executables here carry no extension, while the address always
// says ".exe": where "<name>.exe" is missing, "<name>" is read.
std::optional<QString> existingFile(const QStringList &paths, QString &reason)
{
    QStringList tried;
    for (const QString &path : paths) {
        tried.append(path);
        if (isFile(path))
            return path;
        if (path.endsWith(ExeSuffix)) {
            const QString withoutSuffix = path.chopped(ExeSuffix.size());
            tried.append(withoutSuffix);
            if (isFile(withoutSuffix))
                return withoutSuffix;
        }
    }
    reason = tried.size() == 1 ? QStringLiteral("There is no file %1.").arg(tried.first())
                               : QStringLiteral("There is no file %1, nor %2.")
                                         .arg(tried.first(), tried.mid(1).join(QLatin1String(", nor ")));
    return std::nullopt;
}

} // namespace

void ResScheme::registerScheme()
{
    QWebEngineUrlScheme scheme(QByteArray(Scheme.data(), Scheme.size()));
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Local: pages from the web can neither load nor link res: content.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl ResScheme::toUrl(const QString &rawAddress)
{
    const QString prefix = Scheme + u':';
    if (!rawAddress.startsWith(prefix, Qt::CaseInsensitive))
        return QUrl(rawAddress);
    QByteArray path = LocalFileName::encode(rawAddress.mid(prefix.size())).toPercentEncoding("/");
    // A leading "//" would make what follows a host name, and a host loses its case and its
    // backslashes: it is part of the path here.
    if (path.startsWith("//"))
        path.replace(0, 2, "%2F%2F");
    return QUrl::fromEncoded(prefix.toLatin1() + path, QUrl::StrictMode);
}

ResScheme::Location ResScheme::locate(const QUrl &url)
{
    // Everything after "res:" up to a query or fragment, decoded again: a "#", "?" or "%"
    // of the file's path came percent-encoded (toUrl).
    QString address = LocalFileName::decode(QByteArray::fromPercentEncoding(
            url.toString(QUrl::RemoveScheme | QUrl::RemoveQuery | QUrl::RemoveFragment
                         | QUrl::FullyEncoded).toLatin1()));
    if (address.startsWith(u"//"))
        address.remove(0, 2);

    Location location;
    const qsizetype slash = address.lastIndexOf(u'/');
    if (slash < 0)
        return location;
    location.resourceName = address.mid(slash + 1);
    const QString path = address.left(slash);
    // The backslash before the file name is the one the address adds; a directory's own name
    // may hold one too, so that reading comes first, every backslash a separator second.
    const qsizetype last = path.lastIndexOf(u'\\');
    if (last >= 0) {
        QString onlyLast = path;
        onlyLast[last] = u'/';
        location.filePaths.append(QDir::cleanPath(onlyLast));
    }
    QString all = path;
    all.replace(u'\\', u'/');
    if (!location.filePaths.contains(QDir::cleanPath(all)))
        location.filePaths.append(QDir::cleanPath(all));
    return location;
}

ResScheme::Page ResScheme::page(const QUrl &url)
{
    const Location location = locate(url);
    const QString &name = location.resourceName;
    if (name.isEmpty())
        return {"text/html;charset=utf-8", notFoundPage(QStringLiteral("The address names no resource."))};

    QString reason;
    const std::optional<QString> file = existingFile(location.filePaths, reason);
    if (!file)
        return {"text/html;charset=utf-8", notFoundPage(reason)};
    const ResourceReader::Resource book = ResourceReader::read(*file, ResourceReader::Html, name);
    if (!book.found)
        return {"text/html;charset=utf-8", notFoundPage(QStringLiteral("%1: %2.").arg(*file, book.reason))};
    QByteArray bytes = book.data;
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    return {"text/html;charset=ISO-8859-1", bytes};
}

void ResScheme::requestStarted(QWebEngineUrlRequestJob *job)
{
    const Page answer = page(job->requestUrl());
    replyWith(job, answer.contentType, answer.bytes);
}
