/*
 * Tests ResScheme, the handler for res: addresses. toUrl turns a start-page style address into a
 * URL, and locate splits a URL back into candidate file paths and a resource name. The tests serve
 * books from copies of the built binary placed in awkward paths. They check the not-found page and
 * its escaped reason, check that web pages and links cannot reach res: while the program itself
 * can, and check that a file's own page runs no script, loads nothing and keeps its document mode.
 * One off-the-record profile with a CountingScheme installed lasts the whole run. Each test gets a
 * fresh view on that profile and an emptied request list.
 */
#include "testmain.h"
#include "enginewait.h"

#include "common/localfilename.h"
#include "resources/elffixture.h"
#include "view/book/resourcereader.h"
#include "view/book/resscheme.h"
#include "view/book/startpage.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineView>

#include <filesystem>
#include <memory>
#include <optional>

namespace {

// Engine start-up and page loads are slow on a busy machine.
constexpr int EngineTimeout = 120000;

// Text from the built binary's start page; its presence shows the book was served.
const QString BookTitle = QStringLiteral("The Lamp in the Window");
const QString NotFound = QStringLiteral("The book could not be found");
// Base URL for pages set with setHtml, giving them a web origin rather than a res: one; tests
// compare the page URL against it.
const QUrl WebPage(QStringLiteral("http://localhost/"));

// The handler as installed, counting the requests that reach it.
class CountingScheme : public ResScheme
{
public:
    using ResScheme::ResScheme;

    // Records the URL before delegating, so requests counts exactly the requests that reached the
    // handler; blocked attempts leave it unchanged.
    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        requests << job->requestUrl();
        ResScheme::requestStarted(job);
    }

    QList<QUrl> requests;
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written. Truncate matters because
    // loadFilePage rewrites the same path for each data row.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

class tst_ResScheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void toUrlKeepsEveryCharacter_data();
    void toUrlKeepsEveryCharacter();
    void showsBook_data();
    void showsBook();
    void showsLatin1WithoutTrailingNul();
    void showsNotFound_data();
    void showsNotFound();
    void historyReturnsToBook();
    void webPageCannotReachRes_data();
    void webPageCannotReachRes();
    void webLinkCannotOpenRes();
    void filePageRunsAndLoadsNothing_data();
    void filePageRunsAndLoadsNothing();
    void filePageKeepsItsRenderingMode_data();
    void filePageKeepsItsRenderingMode();

private:
    bool loadFilePage(const QByteArray &page);
    bool load(const QUrl &url);
    bool setWebPage(const QString &html);
    QVariant evaluate(const QString &script);
    QString bodyText() { return evaluate(QStringLiteral("document.body ? document.body.innerText : ''")).toString(); }

    QTemporaryDir m_dir;
    // The copies are made once in initTestCase; the data functions that name them run after it.
    QString m_awkwardCopy;
    QString m_exeCopy;
    QString m_otherExtensionCopy;
    QString m_backslashCopy;
    // In a folder whose name is Latin-1, not UTF-8: the toolkit cannot name it, nor remove it.
    QByteArray m_latin1Folder;
    QString m_latin1Copy;
    // All views are deleted in cleanup, so no page outlives the profile, which is deleted in
    // cleanupTestCase.
    QWebEngineProfile *m_profile = nullptr;
    // Parented to the profile, so it goes when the profile does.
    CountingScheme *m_scheme = nullptr;
    QWebEngineView *m_view = nullptr;
};

void tst_ResScheme::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString binary = QStringLiteral(AMBERVALE_BINARY);
    // Space, number sign, percent, question mark, ampersand and a non-ASCII letter each mean
    // something in a URL, yet must stay part of the path.
    const QString awkward = m_dir.filePath(QString::fromUtf8("a b #x %y ?z &amp; é"));
    QVERIFY(QDir().mkpath(awkward));
    m_awkwardCopy = awkward + QStringLiteral("/ambervale");
    QVERIFY(QFile::copy(binary, m_awkwardCopy));
    m_exeCopy = m_dir.filePath(QStringLiteral("Reader.exe"));
    QVERIFY(QFile::copy(binary, m_exeCopy));
    m_otherExtensionCopy = m_dir.filePath(QStringLiteral("Other.bin"));
    QVERIFY(QFile::copy(binary, m_otherExtensionCopy));
    // A backslash also separates the executable from the resource name in an address, so this
    // folder makes the split ambiguous.
    const QString backslash = m_dir.filePath(QStringLiteral("a\\b"));
    QVERIFY(QDir().mkpath(backslash));
    m_backslashCopy = backslash + QStringLiteral("/ambervale");
    QVERIFY(QFile::copy(binary, m_backslashCopy));
    m_latin1Folder = QFile::encodeName(m_dir.path()) + "/lat\xe9in";
    const QByteArray latin1Copy = m_latin1Folder + "/ambervale";
    QVERIFY(std::filesystem::create_directory(m_latin1Folder.toStdString()));
    QVERIFY(std::filesystem::copy_file(QFile::encodeName(binary).toStdString(), latin1Copy.toStdString()));
    // The decoded name must still lead back to the same bytes on disk; the showsBook row using it
    // checks that it does.
    m_latin1Copy = LocalFileName::decode(latin1Copy);

    m_profile = new QWebEngineProfile(this);
    // A profile made without a storage name keeps nothing between runs.
    QVERIFY(m_profile->isOffTheRecord());
    m_scheme = new CountingScheme(m_profile);
    // Every res: request from any page on this profile goes to m_scheme.
    m_profile->installUrlSchemeHandler("res", m_scheme);
}

void tst_ResScheme::init()
{
    m_view = new QWebEngineView;
    // The page must use m_profile, or the res: handler would not apply to it; it is parented to
    // the view, so deleting the view deletes it.
    m_view->setPage(new QWebEnginePage(m_profile, m_view));
    m_view->resize(800, 600);
    m_view->show();
    // Counts start from zero in each test.
    m_scheme->requests.clear();
}

void tst_ResScheme::cleanup()
{
    delete m_view;
    m_view = nullptr;
}

void tst_ResScheme::cleanupTestCase()
{
    std::filesystem::remove_all(m_latin1Folder.toStdString());
    delete m_profile;
    m_profile = nullptr;
}

bool tst_ResScheme::load(const QUrl &url)
{
    return EngineWait::load(m_view->page(), url, EngineTimeout);
}

bool tst_ResScheme::setWebPage(const QString &html)
{
    QSignalSpy finished(m_view->page(), &QWebEnginePage::loadFinished);
    // The load finishes with loadFinished like any other, but the page's origin is WebPage.
    m_view->page()->setHtml(html, WebPage);
    return EngineWait::forSignals(finished, 1, EngineTimeout);
}

QVariant tst_ResScheme::evaluate(const QString &script)
{
    return EngineWait::evaluate(m_view->page(), script, EngineTimeout);
}

// The address is text; characters that mean something in a URL must reach the handler as
// part of the file's path.
void tst_ResScheme::toUrlKeepsEveryCharacter_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("name");

    // A backslash ends the executable's path and the part after the following slash is the
    // resource name; forward slashes inside the path are kept as they are.
    QTest::newRow("plain") << "res:///opt/bin\\ambervale.exe/d.htm" << QStringList{"/opt/bin/ambervale.exe"} << "d.htm";
    QTest::newRow("space, number sign, percent, question mark")
            << "res:///home/a b/#x %y ?z\\ambervale.exe/d.htm" << QStringList{"/home/a b/#x %y ?z/ambervale.exe"} << "d.htm";
    // %41%2F must not be decoded into "A/": the address is plain text, not a URL.
    QTest::newRow("percent sequence stays text") << "res:///tmp/%41%2F\\a.exe/d.htm" << QStringList{"/tmp/%41%2F/a.exe"} << "d.htm";
    QTest::newRow("root") << "res:///\\ambervale.exe/d.htm" << QStringList{"/ambervale.exe"} << "d.htm";
    QTest::newRow("non-ASCII") << QString::fromUtf8("res:///home/zoë\\a.exe/d.htm")
                               << QStringList{QString::fromUtf8("/home/zoë/a.exe")} << "d.htm";
    QTest::newRow("scheme in capitals") << "RES:///opt\\a.exe/d.htm" << QStringList{"/opt/a.exe"} << QStringLiteral("d.htm");
    // Either the backslash is part of the folder name or it separates folders, so locate offers
    // both paths, literal one first.
    QTest::newRow("backslash in a directory's name")
            << "res:///opt/a\\b\\ambervale.exe/d.htm" << QStringList{"/opt/a\\b/ambervale.exe", "/opt/a/b/ambervale.exe"} << "d.htm";
    // With only two slashes, "C:" would otherwise be read as a host; the test requires an empty
    // host and offers the drive path with mixed and with forward separators.
    QTest::newRow("drive-style address is no host")
            << "res://C:\\Books\\Reader.exe/d.htm" << QStringList{"C:\\Books/Reader.exe", "C:/Books/Reader.exe"} << "d.htm";
    // A trailing slash with nothing after it gives an empty resource name, not an error in toUrl.
    QTest::newRow("no resource name") << "res:///opt\\a.exe/" << QStringList{"/opt/a.exe"} << "";
}

void tst_ResScheme::toUrlKeepsEveryCharacter()
{
    QFETCH(QString, address);
    QFETCH(QStringList, files);
    QFETCH(QString, name);

    const QUrl url = ResScheme::toUrl(address);
    // Valid, with no query, fragment or host even when the path holds ?, # or a drive letter, so
    // nothing is lost before locate.
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("res"));
    QVERIFY(!url.hasQuery());
    QVERIFY(!url.hasFragment());
    QCOMPARE(url.host(), QString());
    const ResScheme::Location location = ResScheme::locate(url);
    QCOMPARE(location.filePaths, files);
    QCOMPARE(location.resourceName, name);
}

void tst_ResScheme::showsBook_data()
{
    QTest::addColumn<QString>("executable");

    // The built program has no extension: the address's ".exe" falls back to it.
    QTest::newRow("built binary") << QStringLiteral(AMBERVALE_BINARY);
    QTest::newRow("copy in a directory with spaces, #, % and ?") << m_awkwardCopy;
    QTest::newRow("copy named .exe") << m_exeCopy;
    QTest::newRow("copy in a directory with a backslash in its name") << m_backslashCopy;
    QTest::newRow("copy in a folder whose name is not UTF-8") << m_latin1Copy;
}

void tst_ResScheme::showsBook()
{
    QFETCH(QString, executable);

    // Goes through the same address-to-URL path the program uses for its start page.
    const QUrl url = ResScheme::toUrl(StartPage::address(executable));
    QVERIFY(load(url));
    // Exactly one request: the book page loads nothing else through res:.
    QCOMPARE(m_scheme->requests.size(), 1);
    QCOMPARE(m_view->page()->url(), url);
    QCOMPARE(m_view->page()->title(), QStringLiteral("untitled"));
    const QString text = bodyText();
    QVERIFY2(text.contains(BookTitle), qPrintable(text.left(300)));
    QVERIFY(text.contains(QStringLiteral("Palendor")));
    QVERIFY(!text.contains(NotFound));
}

// Bytes are ISO-8859-1 text, and the resource's trailing NUL is not part of the page: in a
// textarea left open at the end it would show as U+FFFD.
void tst_ResScheme::showsLatin1WithoutTrailingNul()
{
    // The bytes after "caf" and "na" are é and ï in ISO-8859-1. The NUL is appended as the
    // resource table stores it.
    const QByteArray page = QByteArray("<html><body><p id=p>caf\xe9 na\xefve</p><textarea id=t>end") + '\0';
    const QString path = m_dir.filePath(QStringLiteral("latin1.exe"));
    // A minimal ELF holding one HTML resource named D.HTM with language 1033.
    QVERIFY(writeFile(path, ElfFixture::elf(ElfFixture::table({ { ResourceReader::Html, 1033, "D.HTM", page } })).bytes));

    QVERIFY(load(ResScheme::toUrl(StartPage::address(path))));
    QCOMPARE(evaluate(QStringLiteral("document.getElementById('p').textContent")).toString(),
             QString::fromUtf8("café naïve"));
    // Exactly "end": had the NUL been kept, the textarea would hold a fourth character.
    QCOMPARE(evaluate(QStringLiteral("document.getElementById('t').value")).toString(), QStringLiteral("end"));
}

void tst_ResScheme::showsNotFound_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("reason");

    const QString dir = m_dir.path();
    const QString binaryDir = QFileInfo(QStringLiteral(AMBERVALE_BINARY)).path();
    // Long enough that the rejection must come from the contents, not from the file being too
    // short.
    QVERIFY(writeFile(dir + "/plain", "just some text, long enough to hold an ELF header if it were one....."));
    // A directory named like the executable must be reported as no file.
    QVERIFY(QDir().mkpath(dir + "/folder.exe"));

    // The reason lists the ".exe" candidate first, then the name without it.
    QTest::newRow("no such file") << StartPage::address(dir + "/missing/ambervale")
                                  << QStringLiteral("There is no file %1/missing/ambervale.exe, nor %1/missing/ambervale.").arg(dir);
    QTest::newRow("other extension, no .exe beside it")
            << StartPage::address(m_otherExtensionCopy)
            << QStringLiteral("There is no file %1/Other.exe, nor %1/Other.").arg(dir);
    QTest::newRow("root directory") << StartPage::address("/no-such-ambervale")
                                    << "There is no file /no-such-ambervale.exe, nor /no-such-ambervale.";
    QTest::newRow("a directory") << "res://" + dir + "\\folder.exe/d.htm"
                                 << QStringLiteral("There is no file %1/folder.exe, nor %1/folder.").arg(dir);
    QTest::newRow("not an ELF file") << StartPage::address(dir + "/plain") << dir + "/plain: the file is not an ELF file.";
    QTest::newRow("no such resource") << "res://" + binaryDir + "\\ambervale.exe/other.htm"
                                      << "no resource of type 23 named \"other.htm\"";
    QTest::newRow("no resource name") << "res://" + binaryDir + "\\ambervale.exe/" << "The address names no resource.";
    // The path holds markup and an entity; the test expects them shown as literal text.
    QTest::newRow("reason is escaped") << StartPage::address(dir + "/<i>x&amp;y</i>/ambervale")
                                       << QStringLiteral("There is no file %1/<i>x&amp;y</i>/ambervale.exe").arg(dir);
}

void tst_ResScheme::showsNotFound()
{
    QFETCH(QString, address);
    QFETCH(QString, reason);

    // Still true for a missing book: the handler answers with its own page, titled "Book not
    // found".
    QVERIFY(load(ResScheme::toUrl(address)));
    QCOMPARE(m_scheme->requests.size(), 1);
    QCOMPARE(m_view->page()->title(), QStringLiteral("Book not found"));
    const QString text = bodyText();
    QVERIFY2(text.contains(NotFound), qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
    // No i element means the reason was inserted as text, not parsed as HTML.
    QCOMPARE(evaluate(QStringLiteral("document.querySelectorAll('i').length")).toInt(), 0);
}

// The book's one link leads to the web; Back must bring the book again.
void tst_ResScheme::historyReturnsToBook()
{
    const QUrl book = ResScheme::toUrl(StartPage::address(m_awkwardCopy));
    QVERIFY(load(book));
    // A second history entry, so Back and Forward have somewhere to go.
    QVERIFY(setWebPage(QStringLiteral("<html><body>the maker's site</body></html>")));
    QVERIFY(bodyText().contains(QStringLiteral("maker's site")));

    QSignalSpy back(m_view->page(), &QWebEnginePage::loadFinished);
    m_view->back();
    QVERIFY(EngineWait::forSignals(back, 1, EngineTimeout));
    // Back reloads the res: URL exactly as first loaded, and the book shows again.
    QCOMPARE(m_view->page()->url(), book);
    QVERIFY(bodyText().contains(BookTitle));

    QSignalSpy forward(m_view->page(), &QWebEnginePage::loadFinished);
    m_view->forward();
    QVERIFY(EngineWait::forSignals(forward, 1, EngineTimeout));
    QVERIFY(bodyText().contains(QStringLiteral("maker's site")));
}

void tst_ResScheme::webPageCannotReachRes_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("settled");

    // RES stands for the book's address; each page records in window.outcome how its attempt ended.
    QTest::newRow("fetch")
            << "<script>window.outcome = 'pending';"
               "fetch('RES').then(r => r.text()).then(t => { window.outcome = 'content ' + t.length; },"
               "                                       e => { window.outcome = 'blocked'; });</script>"
            << "blocked";
    // A frame's onload fires even when its load is refused, so the check is only that it settled;
    // the request count shows whether anything was served.
    QTest::newRow("frame")
            << "<script>window.outcome = 'pending';</script>"
               "<iframe src='RES' onload=\"window.outcome = 'frame settled'\"></iframe>"
            << "frame settled";
    QTest::newRow("image")
            << "<script>window.outcome = 'pending';</script>"
               "<img src='RES' onload=\"window.outcome = 'loaded'\" onerror=\"window.outcome = 'blocked'\">"
            << "blocked";
}

void tst_ResScheme::webPageCannotReachRes()
{
    QFETCH(QString, html);
    QFETCH(QString, settled);

    const QUrl book = ResScheme::toUrl(StartPage::address(QStringLiteral(AMBERVALE_BINARY)));
    // Placeholder swapped for the fully encoded URL, as a page would write it.
    QVERIFY(setWebPage(html.replace(QStringLiteral("RES"), book.toString(QUrl::FullyEncoded))));
    // Retries until the page's attempt has settled, since blocking is asynchronous.
    ENGINE_TRY_COMPARE(evaluate(QStringLiteral("window.outcome")).toString(), settled);
    QCOMPARE(m_view->page()->url(), WebPage);
    // Zero requests: the engine stops these attempts before they reach the handler.
    QCOMPARE(m_scheme->requests.size(), 0);

    // The program itself still reaches the book from the web page, and that request is the
    // first the handler sees.
    QVERIFY(load(book));
    QVERIFY(bodyText().contains(BookTitle));
    // Exactly one request, the program's own load, so nothing from the web page got through
    // earlier.
    QCOMPARE(m_scheme->requests, QList<QUrl>{ book });
}

void tst_ResScheme::webLinkCannotOpenRes()
{
    const QUrl book = ResScheme::toUrl(StartPage::address(QStringLiteral(AMBERVALE_BINARY)));
    QVERIFY(setWebPage(QStringLiteral("<a id=a href='%1'>book</a>").arg(book.toString(QUrl::FullyEncoded))));

    QSignalSpy finished(m_view->page(), &QWebEnginePage::loadFinished);
    evaluate(QStringLiteral("document.getElementById('a').click()"));
    // A refused navigation still emits loadFinished, with false.
    QVERIFY(EngineWait::forSignals(finished, 1, EngineTimeout));
    QCOMPARE(finished.last().at(0).toBool(), false);
    QCOMPARE(m_scheme->requests.size(), 0);
    // The web page stays; the book never showed.
    QVERIFY(!bodyText().contains(BookTitle));

    QVERIFY(load(book));
    QVERIFY(bodyText().contains(BookTitle));
    QCOMPARE(m_scheme->requests, QList<QUrl>{ book });
}

bool tst_ResScheme::loadFilePage(const QByteArray &page)
{
    const QString path = m_dir.filePath(QStringLiteral("strange.exe"));
    // Made apart: GCC 12 takes a temporary made inside the table's braces for uninitialized.
    const QByteArray terminated = page + '\0';
    // Reuses one path, so each row replaces the previous row's book.
    return writeFile(path, ElfFixture::elf(ElfFixture::table({ { ResourceReader::Html, 1033, "D.HTM", terminated } })).bytes)
            && load(ResScheme::toUrl(StartPage::address(path)));
}

// Whatever a file's page holds, the handler's reply lets it run no script and reach nothing,
// not even another file's book, on any page that shows it.
void tst_ResScheme::filePageRunsAndLoadsNothing_data()
{
    QTest::addColumn<QString>("body");

    QTest::newRow("inline script") << "<script>document.title = 'ran'</script>";
    QTest::newRow("event handler") << "<svg onload=\"document.title = 'ran'\"></svg>";
    // Without a document type, the page begins "<title>quiet" and the body closes that title
    // before the script.
    QTest::newRow("script in a page with no document type")
            << "</title><script>document.title = 'ran'</script>";
    QTest::newRow("frame of another file's book") << "<iframe src='BOOK'></iframe>";
    QTest::newRow("picture from another file") << "<img src='BOOK'>";
    QTest::newRow("style sheet from another file") << "<link rel=stylesheet href='BOOK'>";
}

void tst_ResScheme::filePageRunsAndLoadsNothing()
{
    QFETCH(QString, body);
    const QUrl book = ResScheme::toUrl(StartPage::address(QStringLiteral(AMBERVALE_BINARY)));
    // BOOK becomes the built binary's book URL, another file than the one being shown.
    body.replace(QStringLiteral("BOOK"), book.toString(QUrl::FullyEncoded));
    const QByteArray page = body.startsWith(QLatin1String("</title>"))
            ? "<title>quiet" + body.toLatin1() + "<p>A strange book</p>"
            : "<!DOCTYPE html><html><head><title>quiet</title></head><body><p>A strange book</p>" + body.toLatin1();

    QVERIFY(loadFilePage(page));
    QVERIFY(bodyText().contains(QStringLiteral("A strange book")));
    // Title still "quiet" shows no script changed it.
    QCOMPARE(m_view->page()->title(), QStringLiteral("quiet"));
    // Only the page itself reached the handler; the frame, picture and style sheet never did.
    QCOMPARE(m_scheme->requests.size(), 1);
}

void tst_ResScheme::filePageKeepsItsRenderingMode_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("mode");
    QTest::newRow("standards mode") << QByteArray("<!DOCTYPE html><title>t</title><p>text") << "CSS1Compat";
    QTest::newRow("document type in lower case") << QByteArray("<!doctype html><title>t</title><p>text") << "CSS1Compat";
    // A page without a document type renders in quirks mode.
    QTest::newRow("no document type") << QByteArray("<title>t</title><p>text") << "BackCompat";
    QTest::newRow("the book's document type")
            << QByteArray("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<title>t</title><p>text")
            << "BackCompat";
}

void tst_ResScheme::filePageKeepsItsRenderingMode()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, mode);
    QVERIFY(loadFilePage(page));
    QCOMPARE(evaluate(QStringLiteral("document.compatMode")).toString(), mode);
    // Exactly "text": the title is not part of the body, and nothing was added to it.
    QCOMPARE(bodyText(), QStringLiteral("text"));
}

AMBERVALE_TEST_MAIN(tst_ResScheme)

#include "tst_resscheme.moc"
