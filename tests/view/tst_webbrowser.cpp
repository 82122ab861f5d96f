/*
 * Drives a WebBrowser, the view that shows either a book read from a program file's resources
 * through a res: address or a web page in the web engine, through its commands, history and input
 * as a reader would. The ViewFixture base supplies the view in m_browser, a local web server in
 * m_web, a scratch directory in m_dir and the load and wait helpers. init shows the view and waits
 * until it is exposed before every test function and data row, and cleanup closes it afterwards.
 * The first tests check that failing calls leave the view as it was, and that history, redirects,
 * commands, focus and zoom behave across book and web pages. The later ones check what a page
 * cannot do: strange books run and reach nothing, page dialogs stop after three in a row, and
 * permissions, downloads and the program's own pictures are refused. m_strangeBooks is the one
 * state kept between data rows: readStrangeBooks fills it once for every strange book, and each
 * row reads its own entry.
 */
#include "testmain.h"
#include "menuitem.h"
#include "viewfixture.h"

#include "resources/elffixture.h"
#include "view/accessibility/announcer.h"
#include "view/book/bookview.h"
#include "view/finddialog.h"
#include "view/book/startpage.h"
#include "view/webbrowser.h"

#include <QAccessible>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QRegularExpression>
#include <QSettings>
#include <QFileDialog>
#include <QAction>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTextBlock>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <csignal>
#include <functional>
#include <memory>

using Operation = std::function<bool(WebBrowser &)>;
// Registers the function type with the meta-type system, which QTest::addColumn<Operation> and
// QFETCH need in order to carry an operation through a data row.
Q_DECLARE_METATYPE(Operation)

// Answers every modal dialog as it shows, until `context` goes; the count of dialogs answered.
static std::shared_ptr<int> rejectEveryDialog(QObject *context)
{
    auto answered = std::make_shared<int>(0);
    // Parented to context, so the timer stops and is deleted with it. The counter lives in a
    // shared pointer, so the caller can still read it and the lambda can still touch it, whichever
    // of the two goes first.
    auto *poll = new QTimer(context);
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, poll, [answered] {
        // Only a modal dialog counts, found every 50 ms as the active modal widget. The tests that
        // use this expect the count to stay 0, so any modal question raised for a page is rejected
        // and then shows up as a failed comparison.
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            ++*answered;
            dialog->reject();
        }
    });
    poll->start();
    return answered;
}

// Answers every page dialog as it shows, as a reader does: with Escape, with Return, or with a
// click on its OK button.
class DialogAnswerer : public QObject
{
    Q_OBJECT

public:
    enum Answer { Escape, Return, ClickOk };
    Q_ENUM(Answer)

    explicit DialogAnswerer(Answer answer)
    {
        m_poll.setInterval(50);
        connect(&m_poll, &QTimer::timeout, this, [this, answer] {
            // shownPageDialog() gives the dialog a page has up, or null. A dialog that is up but
            // is not the active window is only activated on this tick, so the keys or the click of
            // a later tick reach it and not another window.
            QDialog *dialog = shownPageDialog();
            if (!dialog || !dialog->isActiveWindow()) {
                if (dialog)
                    dialog->activateWindow();
                return;
            }
            // Counted as soon as the dialog is active; answered() is emitted only once the chosen
            // answer has been sent.
            ++m_count;
            // Keys go where the dialog's focus is, or to the dialog itself when nothing in it has
            // the focus, as a key press from the reader would.
            QWidget *focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
            if (answer == Escape) {
                QTest::keyClick(focus, Qt::Key_Escape);
            } else if (answer == Return) {
                QTest::keyClick(focus, Qt::Key_Return);
            } else {
                // ClickOk needs a button box with an OK button; without one, only a warning is
                // logged and neither a click nor answered() follows.
                auto *buttons = dialog->findChild<QDialogButtonBox *>();
                QAbstractButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
                if (!ok) {
                    qWarning("DialogAnswerer: the dialog has no OK button");
                    return;
                }
                QTest::mouseClick(ok, Qt::LeftButton);
            }
            Q_EMIT answered();
        });
        m_poll.start();
    }

    // How many page dialogs were found active so far; the dialog tests compare it with 3, then 6,
    // 9 and 12.
    int count() const { return m_count; }

Q_SIGNALS:
    // Lets a test wait on each answer with a QSignalSpy instead of polling count().
    void answered();

private:
    // A member, so polling stops when the answerer goes out of scope at the end of its test.
    QTimer m_poll;
    int m_count = 0;
};

// Members used here but not declared, such as m_browser, m_web and m_dir, come from ViewFixture;
// each slot ending in _data supplies the rows of the slot of the same name.
class tst_WebBrowser : public QObject, public ViewFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void failureChangesNothing_data();
    void failureChangesNothing();
    void backAndForwardStepThroughHistory();
    void newWindowLinkOpensInTheSameView();
    void linkFollowsRedirects_data();
    void linkFollowsRedirects();
    void backAndForwardCrossBetweenBookAndWeb_data();
    void backAndForwardCrossBetweenBookAndWeb();
    void onlyTheShownViewSaysItHasTheFocus();
    void commandsAreMadeOnce_data();
    void commandsAreMadeOnce();
    void backReturnsToTheLinkFollowed_data();
    void backReturnsToTheLinkFollowed();
    void bookLinkToResAddressShowsWhatIsThere_data();
    void bookLinkToResAddressShowsWhatIsThere();
    void startPageShowsTheBook_data();
    void startPageShowsTheBook();
    void startPageAgainShowsTheBookFromItsTop_data();
    void startPageAgainShowsTheBookFromItsTop();
    void pageEndsOnAWholeDevicePixel_data();
    void pageEndsOnAWholeDevicePixel();
    void titleShowsInTheDocumentsColour();
    void zoomScalesTextButNotPictures();
    void selectAllThenCopyTakesTheBook();
    void findCommandOpensOneFindDialog();
    void endedRendererShowsOurPageThenTheBookAgain();

    void strangeBookRunsNothing_data();
    void strangeBookRunsNothing();
    void webPageOpensNoWindowByItself();
    void webPageDialogsCannotHoldTheReader_data();
    void webPageDialogsCannotHoldTheReader();
    void webPageDialogsResumeWhenTheReaderActs();
    void readerLeavesWhileAPageAsks_data();
    void readerLeavesWhileAPageAsks();
    void webPagePermissionsAreRefused_data();
    void webPagePermissionsAreRefused();
    void webPageCannotKeepTheProgramThere();
    void webPageDownloadsNothing();
    void webPageCannotShowTheProgramsPictures();

private:
    QString writeBook(const QByteArray &body);
    bool clickLink(const QString &id);
    void readStrangeBooks();

    // What one strange book's own view showed once everything had settled: whether its first load
    // reported success, its text, its title, whether a web engine page was made for it, and every
    // request its site on the web server received.
    struct StrangeBookRead
    {
        bool loaded = false;
        QString shown;
        QString title;
        bool engine = false;
        QStringList requests;
    };
    // Filled once, by the first strangeBookRunsNothing row, in the order of strangeBooks. Later
    // rows only index into it, so all books are read in one go and each row checks its own.
    QList<StrangeBookRead> m_strangeBooks;
};

void tst_WebBrowser::initTestCase()
{
    keepSettingsAway();
}

// Runs before each test function and each of its data rows, so every row starts from a shown view;
// cleanup closes that view after the row.
void tst_WebBrowser::init()
{
    showView();
    QVERIFY(QTest::qWaitForWindowExposed(m_browser.get()));
}

void tst_WebBrowser::cleanup()
{
    closeView();
}

// Each row gives a view size, a device pixel ratio and the page size expected: the largest size
// not above the view whose width and height times the ratio are whole. At 1.25, 541 × 1.25 =
// 676.25 but 540 × 1.25 = 675, and 263 × 1.25 = 328.75 but 260 × 1.25 = 325, so 541×263 gives
// 540×260. At ratios 1 and 2 every whole size already qualifies.
void tst_WebBrowser::pageEndsOnAWholeDevicePixel_data()
{
    QTest::addColumn<QSize>("view");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("page");
    QTest::newRow("ratio 1: the whole view") << QSize(541, 263) << 1.0 << QSize(541, 263);
    QTest::newRow("ratio 2: the whole view") << QSize(541, 263) << 2.0 << QSize(541, 263);
    QTest::newRow("ratio 1.25, the main window's first view") << QSize(541, 263) << 1.25 << QSize(540, 260);
    QTest::newRow("ratio 1.25, already whole") << QSize(544, 264) << 1.25 << QSize(544, 264);
    QTest::newRow("ratio 1.5") << QSize(541, 263) << 1.5 << QSize(540, 262);
    QTest::newRow("ratio 1.75") << QSize(545, 257) << 1.75 << QSize(544, 256);
    QTest::newRow("empty view") << QSize(0, 0) << 1.25 << QSize(0, 0);
}

// The engine draws the page in whole device pixels; a view that ends within one kept whatever
// lay in its last column (earlier pages' pixels, beside the scroll bar).
void tst_WebBrowser::pageEndsOnAWholeDevicePixel()
{
    QFETCH(QSize, view);
    QFETCH(qreal, ratio);
    QFETCH(QSize, page);
    QCOMPARE(WebBrowser::pageSize(view, ratio), page);
    // and the engine's view takes that size within the browser (here at ratio 1)
    QVERIFY(load(dataAddress(QStringLiteral("<p>A web page</p>"))));
    // expandedTo keeps the window at least 1×1, so the empty row still resizes the browser. The
    // geometry is compared with pageSize of the size and ratio the window really got, not those of
    // the row.
    m_browser->resize(view.expandedTo(QSize(1, 1)));
    QCOMPARE(m_browser->webView()->geometry(),
             QRect(QPoint(0, 0), WebBrowser::pageSize(m_browser->size(), m_browser->devicePixelRatio())));
}

void tst_WebBrowser::failureChangesNothing_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");

    // Wraps ExecWB for a data row; input stays optional so that the zoom row without a level can
    // pass none at all.
    const auto exec = [](qint32 command, qint32 option, std::optional<qint32> input = std::nullopt) {
        return Operation([=](WebBrowser &view) { return view.ExecWB(command, option, input); });
    };
    using V = WebBrowser;
    // Rows whose operation fails expect the 9000×6000 set up by the test to remain. Only a zero
    // width or height is accepted, and then only that dimension changes.
    QTest::newRow("back with no earlier page") << Operation(&V::GoBack) << false << 9000.f << 6000.f;
    QTest::newRow("forward with no later page") << Operation(&V::GoForward) << false << 9000.f << 6000.f;
    QTest::newRow("negative width") << Operation([](V &v) { return v.setWidth(-15); }) << false << 9000.f << 6000.f;
    QTest::newRow("negative height") << Operation([](V &v) { return v.setHeight(-0.5f); }) << false << 9000.f << 6000.f;
    QTest::newRow("zero width") << Operation([](V &v) { return v.setWidth(0); }) << true << 0.f << 6000.f;
    QTest::newRow("zero height") << Operation([](V &v) { return v.setHeight(0); }) << true << 9000.f << 0.f;
    // Command numbers ExecWB does not handle, and SelectAll with an option value it does not
    // accept, must return false without acting.
    QTest::newRow("unknown command 1") << exec(1, DocumentView::DontPromptUser) << false << 9000.f << 6000.f;
    QTest::newRow("unknown command 18") << exec(18, DocumentView::DontPromptUser) << false << 9000.f << 6000.f;
    QTest::newRow("unknown option") << exec(DocumentView::SelectAll, 3) << false << 9000.f << 6000.f;
    // Zoom takes levels 0 to 4 only, the five that zoomScalesTextButNotPictures steps through; -1,
    // 5 and no level at all are refused.
    QTest::newRow("zoom level -1") << exec(DocumentView::Zoom, DocumentView::DoDefault, -1) << false << 9000.f << 6000.f;
    QTest::newRow("zoom level 5") << exec(DocumentView::Zoom, DocumentView::DoDefault, 5) << false << 9000.f << 6000.f;
    QTest::newRow("zoom without a level") << exec(DocumentView::Zoom, DocumentView::DoDefault) << false << 9000.f << 6000.f;
    QTest::newRow("copy with nothing selected") << exec(DocumentView::Copy, DocumentView::DontPromptUser) << false << 9000.f << 6000.f;
    // Navigate takes a QString by reference, hence the local. Neither an empty address nor a
    // relative one, which has no scheme, may load anything.
    QTest::newRow("empty address") << Operation([](V &v) { QString a; return v.Navigate(a); }) << false << 9000.f << 6000.f;
    QTest::newRow("relative address") << Operation([](V &v) { QString a = "d.htm"; return v.Navigate(a); }) << false << 9000.f << 6000.f;
    QTest::newRow("empty web address") << Operation([](V &v) { return v.Navigate2(QString()); }) << false << 9000.f << 6000.f;
}

void tst_WebBrowser::failureChangesNothing()
{
    QFETCH(Operation, operation);
    QFETCH(bool, succeeds);
    QFETCH(float, width);
    QFETCH(float, height);

    // Every row starts from one loaded page with nothing selected, a known position and size, and
    // known clipboard text. The checks below therefore notice any change the operation made, even
    // a partial one.
    QVERIFY(load(dataAddress(QStringLiteral("<p>One page, nothing selected.</p>"))));
    QVERIFY(m_browser->setLeft(150) && m_browser->setTop(720));
    QVERIFY(m_browser->setWidth(9000) && m_browser->setHeight(6000));
    QGuiApplication::clipboard()->setText(QStringLiteral("left alone"));
    const QUrl url = m_browser->url();
    const int textSize = m_browser->textSize();
    const QSize size = m_browser->size();

    QCOMPARE(operation(*m_browser), succeeds);

    QCOMPARE(m_browser->Left(), 150.f);
    QCOMPARE(m_browser->Top(), 720.f);
    QCOMPARE(m_browser->Width(), width);
    QCOMPARE(m_browser->Height(), height);
    // The rows that succeed set a zero width or height, which may change the widget's size, so its
    // size is compared only after a failure.
    if (!succeeds)
        QCOMPARE(m_browser->size(), size);
    QCOMPARE(m_browser->url(), url);
    // Still one entry: a refused navigation or step through history adds none.
    QCOMPARE(m_browser->historyCount(), 1);
    QCOMPARE(m_browser->textSize(), textSize);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("left alone"));
}

void tst_WebBrowser::backAndForwardStepThroughHistory()
{
    const QString first = dataAddress(QStringLiteral("<title>first</title><p>First page</p>"));
    const QString second = dataAddress(QStringLiteral("<title>second</title><p>Second page</p>"));
    QVERIFY(load(first));
    QVERIFY(load(second));

    // Back from the second page returns true, while Back from the first, with nothing earlier,
    // returns false; Forward behaves the same way at the other end.
    QVERIFY(m_browser->GoBack());
    ENGINE_TRY_COMPARE(m_browser->title(), QStringLiteral("first"));
    QVERIFY(!m_browser->GoBack());

    QVERIFY(m_browser->GoForward());
    ENGINE_TRY_COMPARE(m_browser->title(), QStringLiteral("second"));
    QVERIFY(!m_browser->GoForward());
    // Moving through history adds no entries: two loads, two entries.
    QCOMPARE(m_browser->historyCount(), 2);
}

void tst_WebBrowser::newWindowLinkOpensInTheSameView()
{
    const QString target = dataAddress(QStringLiteral("<title>target</title><p>Opened here</p>"));
    // target=_blank asks for a new window; the large font gives the click a big target.
    QVERIFY(load(dataAddress(QStringLiteral("<a id=link target=_blank href='%1' style='font-size:40px'>open</a>")
                                     .arg(target))));
    // The link's centre in page coordinates, taken from the page itself, is where the click lands
    // on the widget that takes the engine's input.
    const QVariantList box = EngineWait::evaluateApart(m_browser->webPage(), QStringLiteral(
            "(() => { const r = document.getElementById('link').getBoundingClientRect();"
            " return [r.x + r.width / 2, r.y + r.height / 2]; })()")).toList();
    QCOMPARE(box.size(), 2);
    QWidget *input = m_browser->webView()->focusProxy();
    QVERIFY(input);
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(box.at(0).toInt(), box.at(1).toInt()));

    ENGINE_TRY_COMPARE(m_browser->title(), QStringLiteral("target"));
    // A second history entry and a working Back show that the link opened in this view.
    QCOMPARE(m_browser->historyCount(), 2);
    QVERIFY(m_browser->GoBack());
}

// A book of the test's own, titled "book", in a file of the kind the program reads; its start
// page address.
QString tst_WebBrowser::writeBook(const QByteArray &body)
{
    const QString program = m_dir->filePath(QStringLiteral("book"));
    const QByteArray page = "<html><head><title>book</title></head><body><p>A book with links</p>" + body
            + "</body></html>" + '\0';
    // The page is stored as a resource of type 23 named D.HTM in an image built by the fixture.
    // The address asks for d.htm, and bookLinkToResAddressShowsWhatIsThere shows that the name is
    // matched without regard to case.
    const QByteArray bytes = ElfFixture::elf(ElfFixture::table({ { 23, 1033, "D.HTM", page } })).bytes;
    QFile file(program + QStringLiteral(".exe"));
    // A file that cannot be opened, or is written short, gives an empty address, which
    // backAndForwardCrossBetweenBookAndWeb checks for.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return StartPage::address(program);
}

// As the reader does it, with the mouse, on the book's text or on a web page. The engine drops
// input that reaches a page before it has first shown its content, which on a busy machine comes
// well after loadFinished: a click right after the load went nowhere, and the server never heard
// of the link (one run in ten).
bool tst_WebBrowser::clickLink(const QString &id)
{
    // In the book, the link is found by its id among the anchor names of every text fragment; the
    // view's text document is searched, not the page's HTML.
    if (m_browser->showsBook()) {
        BookView *book = m_browser->bookView();
        for (QTextBlock block = book->document()->begin(); block.isValid(); block = block.next()) {
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                if (!fragment.fragment().charFormat().anchorNames().contains(id))
                    continue;
                QTextCursor link(book->document());
                // One character into the link, so the caret rectangle, and with it the click,
                // falls inside the link's text rather than on its edge with the text before it.
                link.setPosition(fragment.fragment().position() + 1);
                // cursorRect is in viewport coordinates, so the link must already be scrolled into
                // sight; backReturnsToTheLinkFollowed scrolls to it first.
                QTest::mouseClick(book->viewport(), Qt::LeftButton, {}, book->cursorRect(link).center());
                return true;
            }
        }
        // No fragment names the id: no click, and false.
        return false;
    }
    const QString painted = QStringLiteral(
            "performance.getEntriesByType('paint').some(e => e.name == 'first-contentful-paint')");
    // If the paint entry never comes within the wait, no click is sent and false is returned.
    if (!EngineWait::until([&] { return EngineWait::evaluateApart(m_browser->webPage(), painted).toBool(); }))
        return false;
    // The element's centre in CSS pixels serves as the widget point. Anything but a pair of
    // numbers, as when the id names no element, gives false.
    const QVariantList box = EngineWait::evaluateApart(m_browser->webPage(), QStringLiteral(
            "(() => { const r = document.getElementById('%1').getBoundingClientRect();"
            " return [r.x + r.width / 2, r.y + r.height / 2]; })()").arg(id)).toList();
    QWidget *input = m_browser->webView()->focusProxy();
    if (box.size() != 2 || !input)
        return false;
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(box.at(0).toInt(), box.at(1).toInt()));
    return true;
}

// Most sites send a visitor on at least once (http to https, a moved page); a link from the
// book or from a web page goes wherever the site sends it, as in any browser.
void tst_WebBrowser::linkFollowsRedirects_data()
{
    // fromBook picks where the link sits, linkAttributes adds to the link tag, statuses gives one
    // redirect per hop, and secure sends the last hop to the server's https address.
    QTest::addColumn<bool>("fromBook");
    QTest::addColumn<QByteArray>("linkAttributes");
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<bool>("secure");

    QTest::newRow("book, 302 to http") << true << QByteArray() << QList{ 302 } << false;
    QTest::newRow("book, 301 to http") << true << QByteArray() << QList{ 301 } << false;
    QTest::newRow("book, 303 to http") << true << QByteArray() << QList{ 303 } << false;
    QTest::newRow("book, 307 to http") << true << QByteArray() << QList{ 307 } << false;
    QTest::newRow("book, 308 to http") << true << QByteArray() << QList{ 308 } << false;
    QTest::newRow("book, 302 then 301") << true << QByteArray() << QList{ 302, 301 } << false;
    QTest::newRow("book, 302 to https") << true << QByteArray() << QList{ 302 } << true;
    QTest::newRow("book, link for a new window, 302 to http") << true << QByteArray("target=_blank") << QList{ 302 } << false;
    QTest::newRow("web page, 302 to http") << false << QByteArray() << QList{ 302 } << false;
    QTest::newRow("web page, 302 to https") << false << QByteArray() << QList{ 302 } << true;
}

void tst_WebBrowser::linkFollowsRedirects()
{
    QFETCH(bool, fromBook);
    QFETCH(QByteArray, linkAttributes);
    QFETCH(QList<int>, statuses);
    QFETCH(bool, secure);
    LocalWebServer::Site server = m_web.site();
    QVERIFY(server.isValid());
    QVERIFY(server.put(QStringLiteral("arrived.html"), "<title>arrived</title><p>Arrived</p>"));
    QStringList asked;
    // Builds the chain moved0, moved1, and so on, each hop redirecting with its own status to the
    // next and the last to arrived.html. For { 302, 301 } that is moved0 302 → moved1 301 →
    // arrived.html, and the server must be asked for /moved0, /moved1 and /arrived.html in that
    // order.
    for (int hop = 0; hop < statuses.size(); ++hop) {
        const QString name = QStringLiteral("moved%1").arg(hop);
        const QString next = QStringLiteral("moved%1").arg(hop + 1);
        const QUrl to = hop + 1 < statuses.size() ? server.url(next)
                : secure ? server.secureUrl(QStringLiteral("arrived.html")) : server.url(QStringLiteral("arrived.html"));
        QVERIFY(server.redirect(name, statuses.at(hop), to));
        asked << u'/' + name;
    }
    // Nothing answers the https address, so /arrived.html is expected only when the last hop stays
    // on http.
    if (!secure)
        asked << QStringLiteral("/arrived.html");
    const QByteArray link = "<a id=link " + linkAttributes + " style='font-size:40px' href='"
            + server.url(QStringLiteral("moved0")).toEncoded() + "'>more</a>";
    if (fromBook) {
        QVERIFY(load(writeBook(link)));
    } else {
        QVERIFY(server.put(QStringLiteral("start.html"), "<title>start</title>" + link));
        QVERIFY(load(server.url(QStringLiteral("start.html")).toString()));
        // A link on a web page costs one request more, for the page itself, before the chain.
        asked.prepend(QStringLiteral("/start.html"));
    }

    // Spied only now, so the load of the start page or the book does not count as the link's.
    QSignalSpy loaded(m_browser.get(), &WebBrowser::loadFinished);
    QVERIFY(clickLink(QStringLiteral("link")));
    // Where the click led nowhere, what the page and the server knew of it.
    QVERIFY2(loaded.wait(engineTimeout),
             qPrintable(EngineWait::evaluateApart(m_browser->webPage(), QStringLiteral(
                     "[location.href, document.readyState, document.hasFocus(),"
                     " performance.getEntriesByType('paint').map(e => e.name)].join(' ')")).toString()
                        + u' ' + server.requests().join(u',')));
    if (secure) {
        // Nothing answers TLS here: the view tried the secure address and says it could not.
        QCOMPARE(m_browser->url(), server.secureUrl(QStringLiteral("arrived.html")));
        // The last loadFinished carries false: the secure address could not be loaded.
        QCOMPARE(loaded.last().value(0).toBool(), false);
    } else {
        QCOMPARE(m_browser->url(), server.url(QStringLiteral("arrived.html")));
        QCOMPARE(m_browser->title(), QStringLiteral("arrived"));
        QCOMPARE(shownText(), QStringLiteral("Arrived"));
    }
    // Exactly the expected requests, in order: each hop was followed once and nothing was asked
    // twice.
    QCOMPARE(server.requests(), asked);
    // Redirects add no entries: the start page and the page arrived at make two in all.
    QCOMPARE(m_browser->historyCount(), 2);
}

// Each step is "book" (the view sent to the book), "web" (sent to a web page), "link" (the
// book's link to that web page followed), "redirecting link" (its link to an address that
// sends the view on to that page followed), "back" or "forward"; each is followed by the title
// the view must then show.
void tst_WebBrowser::backAndForwardCrossBetweenBookAndWeb_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("titles");

    // In the third row the Start Page step is a new entry after the web page. Back therefore goes
    // to the web page and Forward returns to the book, so the titles run book, web, book, web,
    // book.
    QTest::newRow("book, link, Back, Forward")
            << QStringList{ "book", "link", "back", "forward" } << QStringList{ "book", "web", "book", "web" };
    QTest::newRow("book, redirecting link, Back, Forward")
            << QStringList{ "book", "redirecting link", "back", "forward" } << QStringList{ "book", "web", "book", "web" };
    QTest::newRow("book, link, Start Page, Back, Forward")
            << QStringList{ "book", "link", "book", "back", "forward" } << QStringList{ "book", "web", "book", "web", "book" };
    QTest::newRow("book, link, Back, Forward, Back, Forward")
            << QStringList{ "book", "link", "back", "forward", "back", "forward" }
            << QStringList{ "book", "web", "book", "web", "book", "web" };
    QTest::newRow("web page, Start Page, Back, Forward")
            << QStringList{ "web", "book", "back", "forward" } << QStringList{ "web", "book", "web", "book" };
}

void tst_WebBrowser::backAndForwardCrossBetweenBookAndWeb()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, titles);
    LocalWebServer::Site server = m_web.site();
    QVERIFY(server.isValid());
    QVERIFY(server.put(QStringLiteral("web.html"), "<title>web</title><p>A web page</p>"));
    QVERIFY(server.redirect(QStringLiteral("moved"), 302, server.url(QStringLiteral("web.html"))));
    const QByteArray web = server.url(QStringLiteral("web.html")).toEncoded();
    const QByteArray moved = server.url(QStringLiteral("moved")).toEncoded();
    // The book carries both links, one straight to web.html and one through the 302 of moved, so
    // every row uses the same book.
    const QString book = writeBook("<p><a id=link style='font-size:40px' href='" + web + "'>web</a></p>"
                                   "<p><a id=moved style='font-size:40px' href='" + moved + "'>moved</a></p>");
    QVERIFY(!book.isEmpty());

    for (int i = 0; i < steps.size(); ++i) {
        const QString &step = steps.at(i);
        // A fresh spy for every step: each step, the book and Back into the book included, must
        // emit loadFinished within engineTimeout.
        QSignalSpy loaded(m_browser.get(), &WebBrowser::loadFinished);
        if (step == u"book") {
            QString address = book;
            QVERIFY(m_browser->Navigate(address));
        } else if (step == u"web") {
            QVERIFY(m_browser->Navigate2(server.url(QStringLiteral("web.html")).toString()));
        } else if (step == u"link") {
            QVERIFY(clickLink(QStringLiteral("link")));
        } else if (step == u"redirecting link") {
            QVERIFY(clickLink(QStringLiteral("moved")));
        } else {
            QVERIFY(step == u"back" ? m_browser->GoBack() : m_browser->GoForward());
        }
        QVERIFY2(loaded.wait(engineTimeout), qPrintable(step));
        // On a wrong title, the message names the step number, the step, the title shown and the
        // first 100 characters of the text.
        QVERIFY2(m_browser->title() == titles.at(i),
                 qPrintable(QStringLiteral("step %1 (%2) shows \"%3\": %4")
                                    .arg(i + 1).arg(step, m_browser->title(), shownText().left(100))));
    }
}

void tst_WebBrowser::commandsAreMadeOnce_data()
{
    // name is the object name of the action on the browser and key its shortcut, empty for none.
    // inMenu says whether the book's context menu offers it, and onWebPages whether the same key
    // must trigger it on a web page too.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<bool>("inMenu");
    QTest::addColumn<bool>("onWebPages");

    QTest::newRow("Back") << "back" << QKeySequence(Qt::ALT | Qt::Key_Left) << true << true;
    QTest::newRow("Forward") << "forward" << QKeySequence(Qt::ALT | Qt::Key_Right) << true << true;
    QTest::newRow("Copy") << "copy" << QKeySequence() << true << false;
    QTest::newRow("Select All") << "selectAll" << QKeySequence() << true << false;
    QTest::newRow("Start Page") << "startPage" << QKeySequence(Qt::ALT | Qt::Key_Home) << false << true;
    QTest::newRow("Find") << "find" << QKeySequence(Qt::CTRL | Qt::Key_F) << false << true;
    QTest::newRow("Next Chapter") << "nextChapter" << QKeySequence(Qt::CTRL | Qt::Key_PageDown) << false << false;
    QTest::newRow("Previous Chapter") << "previousChapter" << QKeySequence(Qt::CTRL | Qt::Key_PageUp) << false << false;
    QTest::newRow("Read Aloud") << "readAloud" << QKeySequence() << true << false;
}

// One action per command: every menu shows the same one, and it is what the keys trigger, in
// the book and on web pages.
void tst_WebBrowser::commandsAreMadeOnce()
{
    QFETCH(QString, name);
    QFETCH(QKeySequence, key);
    QFETCH(bool, inMenu);
    QFETCH(bool, onWebPages);
    // Direct children only: the command must be one action owned by the browser itself.
    auto *command = m_browser->findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(command);
    // The spy is made before go() runs, so a load that finishes within the call still counts. It
    // gives false when the call is refused or no load finishes in time.
    const auto step = [this](const std::function<bool()> &go) {
        QSignalSpy loaded(m_browser.get(), &WebBrowser::loadFinished);
        return go() && loaded.wait(engineTimeout);
    };
    const QString book = writeBook("<h1>One</h1><p>A line</p><h1>Two</h1><p>Another</p>");
    // Back and Forward both have somewhere to go.
    for (int page = 0; page < 3; ++page)
        QVERIFY(load(book));
    QVERIFY(step([this] { return m_browser->GoBack(); }));

    BookView *view = m_browser->bookView();
    // The menu is opened twice, with the context menu event sent straight to the viewport. Each
    // time it must hold the very same action object, or none where inMenu is false, so no menu
    // makes a copy of its own.
    for (int menus = 0; menus < 2; ++menus) {
        const QPoint click(50, 50);
        QContextMenuEvent event(QContextMenuEvent::Mouse, click, view->viewport()->mapToGlobal(click));
        QApplication::sendEvent(view->viewport(), &event);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menuItem(menu, name), inMenu ? command : nullptr);
        menu->close();
    }
    // The offscreen screen gives the window back no activation when its menu closes.
    m_browser->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_browser.get()));
    // Commands without a shortcut stop here; only the menu was to be checked.
    if (key.isEmpty())
        return;
    QCOMPARE(command->shortcut(), key);
    QSignalSpy triggered(command, &QAction::triggered);
    view->setFocus();
    QTest::keySequence(view, key);
    // Exactly one trigger from the key in the book view.
    QCOMPARE(triggered.size(), 1);
    if (!onWebPages)
        return;
    // Find opens its dialog, which takes the window's activation, so it is closed and the window
    // activated again before the page is tried.
    if (m_browser->findDialog())
        m_browser->findDialog()->close();
    m_browser->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_browser.get()));

    const QString web = dataAddress(QStringLiteral("<title>web</title><p>A web page</p>"));
    // Two loads and a Back put a web page on screen with history both ways, as the book had.
    QVERIFY(step([&] { return m_browser->Navigate2(web); }));
    QVERIFY(step([&] { return m_browser->Navigate2(web); }));
    QVERIFY(step([this] { return m_browser->GoBack(); }));
    QVERIFY(!m_browser->showsBook());
    // The same action is on the engine's view too, so the key reaches it while the page has the
    // focus; the same spy counting a second trigger shows it was this action that answered.
    QVERIFY(m_browser->webView()->actions().contains(command));
    QWidget *page = m_browser->webView()->focusProxy();
    QVERIFY(page);
    page->setFocus();
    QCOMPARE(QApplication::focusWidget(), page);
    QTest::keySequence(page, key);
    QCOMPARE(triggered.size(), 2);
}

// What assistive technology is told of the view and everything in it: the objects that say they
// have the focus, and those of the engine (its view and what the engine says of its page) that
// say they are shown.
static void collectStates(QAccessibleInterface *accessible, bool inEngine, QStringList &focused, QStringList &engineShown)
{
    if (!accessible)
        return;
    QObject *object = accessible->object();
    // An interface with no QObject behind it is one the engine made for its page, named here by
    // its role number.
    const QString name = object ? QString::fromLatin1(object->metaObject()->className())
                                : QStringLiteral("page role %1").arg(int(accessible->role()));
    // Once a QWebEngineView has been passed, everything below it counts as the engine's.
    inEngine = inEngine || qobject_cast<QWebEngineView *>(object);
    const QAccessible::State state = accessible->state();
    if (state.focused)
        focused.append(name);
    if (inEngine && !state.invisible)
        engineShown.append(name);
    // Depth first over every child, with the engine flag passed down.
    for (int index = 0; index < accessible->childCount(); ++index)
        collectStates(accessible->child(index), inEngine, focused, engineShown);
}

// The object on the screen is the one that says it has the keyboard: after a web page, the
// engine behind the book says nothing of its page, as shown or as focused.
void tst_WebBrowser::onlyTheShownViewSaysItHasTheFocus()
{
    LocalWebServer::Site server = m_web.site();
    QVERIFY(server.isValid());
    QVERIFY(server.put(QStringLiteral("web.html"), "<title>web</title><p>A web page</p><input autofocus>"));
    // As while a screen reader runs: only then does the engine tell of its page.
    QAccessible::setActive(true);
    // Turns accessibility off again however the test ends, including on a failed QVERIFY.
    const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
    const auto states = [this](QStringList &focused, QStringList &engineShown) {
        focused.clear();
        engineShown.clear();
        // The view itself says it has the focus of what stands for it, the view shown.
        QAccessibleInterface *view = QAccessible::queryAccessibleInterface(m_browser.get());
        // Starts at the browser's children, so the browser's own state is not collected.
        for (int index = 0; index < view->childCount(); ++index)
            collectStates(view->child(index), false, focused, engineShown);
    };
    QStringList focused;
    QStringList engineShown;

    // With the book shown, BookView is the one and only object that says it has the focus.
    QVERIFY(loadBook());
    QVERIFY(m_browser->SetFocus());
    states(focused, engineShown);
    QCOMPARE(focused.join(u", "), QStringLiteral("BookView"));

    QVERIFY(load(server.url(QStringLiteral("web.html")).toString()));
    QVERIFY(m_browser->SetFocus());
    states(focused, engineShown);
    // On the web page some object reports the focus, and BookView no longer does.
    QVERIFY2(!focused.isEmpty() && !focused.contains(QStringLiteral("BookView")), qPrintable(focused.join(u", ")));

    QSignalSpy loaded(m_browser.get(), &WebBrowser::loadFinished);
    QVERIFY(m_browser->GoBack());
    QVERIFY(loaded.wait(engineTimeout));
    QVERIFY(m_browser->showsBook());
    QVERIFY(m_browser->bookView()->hasFocus());
    // Given time to tell of the page again, as it would a screen reader.
    EngineWait::idle(500);
    states(focused, engineShown);
    QCOMPARE(focused.join(u", "), QStringLiteral("BookView"));
    // Nothing of the engine, hidden behind the book, reports itself as visible.
    QVERIFY2(engineShown.isEmpty(), qPrintable(engineShown.join(u", ")));
}

// Back from the page a link opened, the reader is where they left the book: on the link, chosen
// as Tab chooses it, in view, and hears the book named; the page that opened was named too.
void tst_WebBrowser::backReturnsToTheLinkFollowed_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("chosen with Tab, followed with Return") << true;
    QTest::newRow("clicked") << false;
}

void tst_WebBrowser::backReturnsToTheLinkFollowed()
{
    QFETCH(bool, byKeyboard);
    LocalWebServer::Site server = m_web.site();
    QVERIFY(server.isValid());
    QVERIFY(server.put(QStringLiteral("web.html"), "<title>web</title><p>A web page</p>"));
    const QByteArray web = server.url(QStringLiteral("web.html")).toEncoded();
    // Far down the page, the second of two links.
    QByteArray body;
    // Eighty lines before and eighty after push the links well below the first screen, so coming
    // back must also restore the scroll position. The first link lets two Tabs land on the second.
    for (int line = 1; line <= 80; ++line)
        body += "<p>Line " + QByteArray::number(line) + "</p>";
    body += "<p><a id=first href='" + web + "'>first</a> and <a id=link style='font-size:40px' href='" + web
            + "?second'>second</a></p>";
    for (int line = 81; line <= 160; ++line)
        body += "<p>Line " + QByteArray::number(line) + "</p>";
    const QString address = writeBook(body);
    QVERIFY(load(address));
    BookView *book = m_browser->bookView();
    // The link's start in the plain text: where Tab puts the cursor, and where Back must put it
    // again.
    const int start = int(book->toPlainText().indexOf(QStringLiteral("second")));
    QVERIFY(start > 0);

    QSignalSpy loaded(m_browser.get(), &WebBrowser::loadFinished);
    if (byKeyboard) {
        book->setFocus();
        QTest::keyClick(book, Qt::Key_Tab);
        QTest::keyClick(book, Qt::Key_Tab);
        // Two Tabs: the first chooses the link named first, the second the one named link.
        QCOMPARE(book->textCursor().position(), start);
        QTest::keyClick(book, Qt::Key_Return);
    } else {
        QTextCursor link(book->document());
        link.setPosition(start);
        // Scrolls the link to 100 pixels below the viewport's top, because clickLink clicks in
        // viewport coordinates.
        book->verticalScrollBar()->setValue(book->verticalScrollBar()->value() + book->cursorRect(link).top() - 100);
        QVERIFY(clickLink(QStringLiteral("link")));
    }
    QVERIFY(loaded.wait(engineTimeout));
    QVERIFY(!m_browser->showsBook());
    auto *announcer = m_browser->findChild<Announcer *>();
    QVERIFY(announcer);
    // Once, by its name with its first line: the name alone first, told just before, would be
    // read with the words of the second.
    QVERIFY(announcer->accessibleName() != QStringLiteral("web"));
    // Waited for, because the name with its first line is set some time after the load has
    // finished.
    QVERIFY(EngineWait::until([announcer] { return announcer->accessibleName() == QStringLiteral("web. A web page"); }));

    QVERIFY(m_browser->GoBack());
    QVERIFY(loaded.wait(engineTimeout));
    QVERIFY(m_browser->showsBook());
    // After Back: the cursor on the link's start with no selection, the link still chosen, and the
    // caret within the viewport.
    QCOMPARE(book->textCursor().position(), start);
    QVERIFY(!book->textCursor().hasSelection());
    QCOMPARE(book->chosenLink(), QString::fromLatin1(web + "?second"));
    QVERIFY(book->viewport()->rect().contains(book->cursorRect()));
    QCOMPARE(announcer->accessibleName(), QStringLiteral("A book with links"));

    // The start page is a fresh visit: from its top.
    QVERIFY(load(address));
    QCOMPARE(book->textCursor().position(), 0);
    QVERIFY(book->chosenLink().isEmpty());
}

// The book may link to a res: address, its own or one that shows nothing: the view shows what
// the handler finds there, or says what is missing, as for the start page.
void tst_WebBrowser::bookLinkToResAddressShowsWhatIsThere_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");

    // The file named in the address and the resource asked of it vary; the title and a piece of
    // the shown text tell whether the book or the not-found page came up.
    QTest::newRow("the book's own address") << "book" << "d.htm" << "book" << "A book with links";
    QTest::newRow("the book's own address in capitals") << "book" << "D.HTM" << "book" << "A book with links";
    QTest::newRow("a resource the file lacks")
            << "book" << "missing.htm" << "Book not found" << "no resource of type 23 named \"missing.htm\"";
    QTest::newRow("a file that is not there") << "no-such-book" << "d.htm" << "Book not found" << "There is no file";
}

void tst_WebBrowser::bookLinkToResAddressShowsWhatIsThere()
{
    QFETCH(QString, file);
    QFETCH(QString, resource);
    QFETCH(QString, title);
    QFETCH(QString, shown);
    const QString target = StartPage::address(m_dir->filePath(file)).replace(QStringLiteral("d.htm"), resource);
    const QString book = writeBook("<a id=link style='font-size:40px' href='" + target.toLatin1() + "'>here</a>");
    QVERIFY(load(book));
    const QUrl bookUrl = m_browser->url();

    QSignalSpy loaded(m_browser.get(), &WebBrowser::loadFinished);
    QVERIFY(clickLink(QStringLiteral("link")));
    QVERIFY(loaded.wait(engineTimeout));
    QCOMPARE(m_browser->url().scheme(), QStringLiteral("res"));
    // The not-found page is an entry of its own too, so Back returns to the book in every row.
    QCOMPARE(m_browser->historyCount(), 2);
    QCOMPARE(m_browser->title(), title);
    QVERIFY2(shownText().contains(shown), qPrintable(shownText()));

    QVERIFY(m_browser->GoBack());
    ENGINE_TRY_COMPARE(m_browser->url(), bookUrl);
    ENGINE_TRY_COMPARE(m_browser->title(), QStringLiteral("book"));
}

void tst_WebBrowser::startPageShowsTheBook_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::newRow("as built") << "res:";
    QTest::newRow("scheme in capitals") << "RES:";
    QTest::newRow("scheme in mixed case") << "Res:";
}

void tst_WebBrowser::startPageShowsTheBook()
{
    QFETCH(QString, scheme);
    // readBook gives the title and the lines of the program's own d.htm, which the shown text is
    // compared with.
    const Book book = readBook();
    QVERIFY2(!book.title.isEmpty() && !book.lines.isEmpty(), "resources/d.htm unreadable");
    QString address = StartPage::address(QStringLiteral(AMBERVALE_BINARY));
    QVERIFY(address.startsWith(QLatin1String("res:")));
    // replace(0, 4, …) puts the row's spelling of res: in place of the first four characters, so
    // the scheme must be matched without regard to case.
    QVERIFY(load(address.replace(0, 4, scheme)));

    const QString text = shownText();
    QVERIFY2(text.startsWith(book.title), qPrintable(text.left(200)));
    for (const QString &line : book.lines)
        QVERIFY2(text.contains(line), qPrintable(line));
    QVERIFY(!text.contains(u'\0'));
}

// Scrolled down the book and asked for it again, by its address as built or as typed
// otherwise: the engine would show it where the reader left it.
void tst_WebBrowser::startPageAgainShowsTheBookFromItsTop_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<int>("scrolled");
    QTest::newRow("part-way down") << "res:" << 600;
    QTest::newRow("at the end") << "res:" << 100000;
    QTest::newRow("part-way down, scheme in capitals") << "RES:" << 600;
}

void tst_WebBrowser::startPageAgainShowsTheBookFromItsTop()
{
    QFETCH(QString, scheme);
    QFETCH(int, scrolled);
    QVERIFY(loadBook());
    BookView *book = m_browser->bookView();
    // Scrolled to the row's value and then the cursor moved to the end, which scrolls further;
    // either way the view is more than 100 down before the start page is asked for again.
    book->verticalScrollBar()->setValue(scrolled);
    book->moveCursor(QTextCursor::End);
    QVERIFY(book->verticalScrollBar()->value() > 100);

    QString address = StartPage::address(QStringLiteral(AMBERVALE_BINARY));
    QVERIFY(load(address.replace(0, 4, scheme)));
    // Checked at once and again after 300 ms of idle time, so a scroll position restored late
    // would be caught too.
    QCOMPARE(book->verticalScrollBar()->value(), 0);
    QCOMPARE(book->textCursor().position(), 0);
    EngineWait::idle(300);
    QCOMPARE(book->verticalScrollBar()->value(), 0);
    QVERIFY2(shownText().startsWith(readBook().title), qPrintable(shownText().left(200)));
    // Asking for the book again makes a new history entry, not a reload in place.
    QCOMPARE(m_browser->historyCount(), 2);
}

void tst_WebBrowser::titleShowsInTheDocumentsColour()
{
    QVERIFY(loadBook());
    // Antialiased glyphs still have solid cores in the exact colour.
    const auto titlePixels = [this] {
        const QImage image = m_browser->bookView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                count += qRed(line[x]) == 0 && qGreen(line[x]) == 0 && qBlue(line[x]) == 153;
        }
        return count;
    };
    ENGINE_TRY_VERIFY(titlePixels() > 50);
}

void tst_WebBrowser::zoomScalesTextButNotPictures()
{
    // A 40 by 30 picture, encoded as PNG in memory and given inline as a data address, so no
    // server is needed.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QVERIFY(load(dataAddress(QStringLiteral("<p><span id=text>Sample text</span></p>"
                                            "<img id=picture src='data:image/png;base64,%1'>")
                                     .arg(QString::fromLatin1(png.toBase64())))));

    const auto measure = [this] {
        return EngineWait::evaluateApart(m_browser->webPage(), QStringLiteral(
                "(() => { const t = document.getElementById('text').getBoundingClientRect();"
                " const p = document.getElementById('picture').getBoundingClientRect();"
                " return [t.height, p.width, p.height]; })()")).toList();
    };
    const auto textHeight = [&] { return measure().value(0).toDouble(); };
    const double normal = textHeight();
    QVERIFY(normal > 0);

    double previous = normal;
    // Levels 0 to 4: level 0 shows the text smaller than normal, each later level larger than the
    // one before, and level 2 exactly at the normal size. The picture keeps its 40 by 30 at every
    // level.
    for (int level = 0; level <= 4; ++level) {
        QVERIFY(m_browser->ExecWB(DocumentView::Zoom, DocumentView::DoDefault, level));
        if (level == 0)
            ENGINE_TRY_VERIFY(textHeight() < normal);
        else
            ENGINE_TRY_VERIFY(textHeight() > previous);
        const QVariantList sizes = measure();
        previous = sizes.value(0).toDouble();
        if (level == 2)
            QCOMPARE(previous, normal);
        QCOMPARE(sizes.value(1).toDouble(), 40.0);
        QCOMPARE(sizes.value(2).toDouble(), 30.0);
    }
    // The last level set, 4, is what textSize reports.
    QCOMPARE(m_browser->textSize(), 4);
}

void tst_WebBrowser::selectAllThenCopyTakesTheBook()
{
    const Book book = readBook();
    QVERIFY(!book.lines.isEmpty());
    QVERIFY(loadBook());
    // Cleared first, so any text found afterwards came from the copy.
    QGuiApplication::clipboard()->clear();

    QVERIFY(m_browser->ExecWB(DocumentView::SelectAll, DocumentView::DontPromptUser));
    QVERIFY(m_browser->bookView()->textCursor().hasSelection());
    QVERIFY(m_browser->ExecWB(DocumentView::Copy, DocumentView::DontPromptUser));

    ENGINE_TRY_VERIFY(!QGuiApplication::clipboard()->text().isEmpty());
    // Compared after normalized(), against the book's title and every one of its lines.
    const QString copied = normalized(QGuiApplication::clipboard()->text());
    QVERIFY(copied.startsWith(book.title));
    for (const QString &line : book.lines)
        QVERIFY2(copied.contains(line), qPrintable(line));
}

void tst_WebBrowser::findCommandOpensOneFindDialog()
{
    QVERIFY(load(dataAddress(QStringLiteral("<p>Something to look for.</p>"))));
    // As the program's Find command does it: focus, then Ctrl+F to whichever widget has it.
    const auto findCommand = [this] {
        m_browser->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_browser.get()));
        QVERIFY(m_browser->SetFocus());
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY(focus == m_browser->webView() || m_browser->webView()->isAncestorOf(focus));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier, QStringLiteral("\x06"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F, Qt::ControlModifier, QStringLiteral("\x06"));
        QApplication::sendEvent(focus, &press);
        QApplication::sendEvent(focus, &release);
    };

    QVERIFY(!m_browser->findDialog());
    findCommand();
    // A QVERIFY inside the lambda returns only from the lambda, so the test checks for a failure
    // itself and stops.
    if (QTest::currentTestFailed())
        return;
    QPointer<FindDialog> first = m_browser->findDialog();
    QVERIFY(first);
    QVERIFY(first->isVisible());

    findCommand();
    if (QTest::currentTestFailed())
        return;
    // A second Find shows the same dialog, still visible, and the browser still has exactly one
    // FindDialog child.
    QCOMPARE(m_browser->findDialog(), first.data());
    QVERIFY(first->isVisible());
    QCOMPARE(m_browser->findChildren<FindDialog *>().size(), 1);

    // With the engine's view hidden nothing can take the focus, and SetFocus reports that by
    // returning false.
    m_browser->webView()->hide();
    QVERIFY(!m_browser->SetFocus());
}

void tst_WebBrowser::endedRendererShowsOurPageThenTheBookAgain()
{
    QVERIFY(load(dataAddress(QStringLiteral("<title>web</title><p>A web page</p>"))));
    // The process id of the page's renderer; SIGKILL ends that process at once.
    const qint64 renderer = m_browser->webPage()->renderProcessPid();
    QVERIFY(renderer > 0);
    QSignalSpy ended(m_browser->webPage(), &QWebEnginePage::renderProcessTerminated);
    QSignalSpy loaded(m_browser.get(), &WebBrowser::loadFinished);
    QCOMPARE(::kill(pid_t(renderer), SIGKILL), 0);
    QVERIFY(ended.wait(engineTimeout));
    // Loads may finish with false first; the test waits until one finishes with true, which is the
    // view's own page about the ended renderer.
    while (loaded.isEmpty() || !loaded.last().value(0).toBool())
        QVERIFY(loaded.wait(engineTimeout));
    QVERIFY2(shownText().contains(QLatin1String("stopped working")), qPrintable(shownText()));
    QVERIFY(shownText().contains(QLatin1String("Start Page")));

    // Start Page brings the book back, and a web page after it comes in a fresh renderer.
    QVERIFY(loadBook());
    QVERIFY2(shownText().startsWith(readBook().title), qPrintable(shownText().left(200)));
    QVERIFY(load(dataAddress(QStringLiteral("<title>web</title><p>A web page again</p>"))));
    // A new process id shows that the page after the book got a renderer of its own.
    QVERIFY(m_browser->webPage()->renderProcessPid() != renderer);
    QCOMPARE(shownText(), QStringLiteral("A web page again"));
}

// A file named as the start page names it, dropped beside a copy of the program, is read
// in the program's place: whatever its page holds, it shows as text and reaches nothing.
// Each book's body; SERVER stands for a site of its own on a local web server.
static const std::pair<const char *, const char *> strangeBooks[] = {
    {"inline script", "<script>document.title = 'ran'</script>"},
    {"script from a web server", "<script src='SERVER/ran.js'></script>"},
    {"event handlers", "<img src='data:,' onerror=\"document.title = 'ran'\"><svg onload=\"document.title = 'ran'\"></svg>"},
    {"local file read and sent on",
     "<script>fetch('file:///etc/passwd').then(r => r.text()).then("
     "t => { document.title = 'ran'; location = 'SERVER/leak?' + t.length; },"
     "() => { location = 'SERVER/leak'; });</script>"},
    {"window opened by script", "<script>window.open('SERVER/leak')</script>"},
    {"picture from a web server", "<img src='SERVER/leak.png'>"},
    {"style sheet from a web server", "<link rel=stylesheet href='SERVER/leak.css'>"},
    {"frame from a web server", "<iframe src='SERVER/leak.html'></iframe>"},
    {"refresh to a web server", "<meta http-equiv=refresh content='0; url=SERVER/leak.html'>"},
};

void tst_WebBrowser::strangeBookRunsNothing_data()
{
    QTest::addColumn<int>("book");
    // One row per entry of strangeBooks, carrying just its index, so all rows share a single
    // reading of every book.
    for (int book = 0; book < int(std::size(strangeBooks)); ++book)
        QTest::newRow(strangeBooks[book].first) << book;
}

void tst_WebBrowser::strangeBookRunsNothing()
{
    QFETCH(int, book);
    // The first row reads all the books. If the reading gave up part way, the list stays empty and
    // the size check below fails.
    if (m_strangeBooks.isEmpty())
        readStrangeBooks();
    QCOMPARE(m_strangeBooks.size(), qsizetype(std::size(strangeBooks)));
    const StrangeBookRead &read = m_strangeBooks.at(book);
    QVERIFY(read.loaded);
    QCOMPARE(read.shown, QStringLiteral("A strange book"));
    // No request at all may have reached the book's site, whether for a script, a picture, a frame
    // or a navigation.
    QVERIFY2(read.requests.isEmpty(), qPrintable(read.requests.join(u' ')));
    // The title stays the page's own; every script here that ran would set it to 'ran'.
    QCOMPARE(read.title, QStringLiteral("quiet"));
    QVERIFY2(!read.engine, "the web engine was started for the book");
}

// Every strange book at once, each from a file of its own in a view of its own, with a site of
// its own on the web server: whatever the engine lets one of them do reaches the web server
// within the same second and a half.
void tst_WebBrowser::readStrangeBooks()
{
    // The directory and every view live only until this function returns; only the StrangeBookRead
    // records are kept.
    QTemporaryDir dir;
    if (!dir.isValid())
        return;
    // One book's server site, view and load spy. The spy is declared after the view, and members
    // are initialised in declaration order, so the spy is built once the view exists.
    struct Reader
    {
        explicit Reader(const LocalWebServer::Site &site) : server(site) { }

        LocalWebServer::Site server;
        std::unique_ptr<WebBrowser> view = std::make_unique<WebBrowser>();
        QSignalSpy loaded{view.get(), &WebBrowser::loadFinished};
    };
    std::vector<std::unique_ptr<Reader>> readers;
    for (int book = 0; book < int(std::size(strangeBooks)); ++book) {
        auto &reader = readers.emplace_back(std::make_unique<Reader>(m_web.site()));
        // Each book gets a copy of the program named ambervale-N and, beside it, ambervale-N.exe
        // holding the book, which StartPage::address of the copy points at.
        const QString program = dir.filePath(QStringLiteral("ambervale-%1").arg(book));
        // Any failure, whether an invalid site, a failed put or a failed copy of the program,
        // abandons the whole reading, leaving m_strangeBooks empty.
        if (!reader->server.isValid() || !reader->server.put(QStringLiteral("ran.js"), "document.title = 'ran';")
            || !QFile::copy(QStringLiteral(AMBERVALE_BINARY), program))
            return;
        const QByteArray page = "<html><head><title>quiet</title></head><body><p>A strange book</p>"
                + QByteArray(strangeBooks[book].second).replace("SERVER", reader->server.url(QString()).toString().chopped(1).toLatin1())
                + "</body></html>" + '\0';
        QFile strange(program + QStringLiteral(".exe"));
        if (!strange.open(QIODevice::WriteOnly))
            return;
        strange.write(ElfFixture::elf(ElfFixture::table({ { 23, 1033, "D.HTM", page } })).bytes);
        strange.close();
        reader->view->resize(400, 300);
        reader->view->show();
        QString address = StartPage::address(program);
        // Navigate's result is not checked here; read.loaded records whether the load succeeded.
        reader->view->Navigate(address);
    }
    // All views load at once. Each first loadFinished is awaited, then 1.5 seconds of idle time
    // give any request a book might make the time to reach the server.
    for (const auto &reader : readers)
        EngineWait::forSignals(reader->loaded);
    EngineWait::idle(1500);

    for (const auto &reader : readers) {
        StrangeBookRead read;
        // Only the first loadFinished counts, and it must report success.
        read.loaded = !reader->loaded.isEmpty() && reader->loaded.first().value(0).toBool();
        // A picture it names stands as an empty place in the text.
        read.shown = normalized(reader->view->bookView()->toPlainText().remove(QChar::ObjectReplacementCharacter));
        read.title = reader->view->title();
        // A web page exists only if the engine was made for this view; the book is expected to
        // need none.
        read.engine = reader->view->webPage() != nullptr;
        read.requests = reader->server.requests();
        m_strangeBooks.append(read);
    }
}

void tst_WebBrowser::webPageOpensNoWindowByItself()
{
    LocalWebServer::Site server = m_web.site();
    QVERIFY(server.isValid());
    // The page calls window.open twice: once at once, and again 100 ms later with _blank.
    QVERIFY(server.put(QStringLiteral("opener.html"),
                       "<title>opener</title><script>window.open('opened.html');"
                       "setTimeout(() => window.open('opened.html', '_blank'), 100);</script>"));
    QVERIFY(server.put(QStringLiteral("opened.html"), "<title>opened</title>"));

    QVERIFY(m_browser->Navigate2(server.url(QStringLiteral("opener.html")).toString()));
    QVERIFY(waitForTitle(m_browser->webPage(), QStringLiteral("opener")));
    // No request in the next 1.5 s: neither call fetched opened.html, in this view or in any
    // other.
    QVERIFY2(!server.askedWithin(1500), qPrintable(server.requests().join(u' ')));
    QCOMPARE(m_browser->url(), server.url(QStringLiteral("opener.html")));
    QCOMPARE(server.requests(), QStringList{ QStringLiteral("/opener.html") });
}

void tst_WebBrowser::webPageDialogsCannotHoldTheReader_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<DialogAnswerer::Answer>("answer");
    QTest::addColumn<QString>("title");
    // Pages that answer every dialog with its number and record what their dialogs answer;
    // in the titles, OK stands for what the reader's answer gives a confirmation, TYPED for a
    // prompt's.
    const QString record = QStringLiteral("const answers = []; for (let i = 0; i < 5; ++i) answers.push(String(%1));");
    const QString done = QStringLiteral("document.title = 'done ' + answers.join();");
    const std::tuple<const char *, QString, QString> pages[] = {
        {"alert loop", "for (let i = 0; i < 1000; ++i) alert('trap ' + i); document.title = 'done';", "done"},
        {"alerts by timer",
         "let n = 0; const t = setInterval(() => { alert(n); if (++n == 20) {"
         " clearInterval(t); document.title = 'done'; } }, 10);",
         "done"},
        {"confirm loop", record.arg(QLatin1String("confirm(i)")) + done, "done OK,OK,OK,false,false"},
        {"prompt loop", record.arg(QLatin1String("prompt(i, 'typed')")) + done, "done TYPED,TYPED,TYPED,null,null"},
        // The engine's own question whether to leave a page has the same text; the page asks
        // it of the reader all the same.
        {"the question whether to leave, asked by the page",
         record.arg(QLatin1String(
                 "confirm('Are you sure you want to leave this page? Changes that you made may not be saved.')"))
                 + done,
         "done OK,OK,OK,false,false"},
        {"another origin after three", "for (let i = 0; i < 3; ++i) alert(i); location = 'OTHER/next.html';",
         "done false,false,false,false,false"},
        {"a frame of another origin after three",
         "for (let i = 0; i < 3; ++i) alert(i);"
         "addEventListener('message', e => { document.title = 'done ' + e.data; });"
         "const frame = document.createElement('iframe'); frame.src = 'OTHER/frame.html'; document.body.append(frame);",
         "done false,false,false,false,false"},
    };
    // What OK and TYPED become for each answer: Escape cancels, giving false and null, while
    // Return and a click accept, giving true and the prompt's default 'typed'.
    const std::tuple<const char *, DialogAnswerer::Answer, const char *, const char *> answers[] = {
        {"Escape", DialogAnswerer::Escape, "false", "null"},
        {"Return", DialogAnswerer::Return, "true", "typed"},
        {"a click on OK", DialogAnswerer::ClickOk, "true", "typed"},
    };
    // Every page with every answer makes 7 × 3 = 21 rows. For the confirm loop answered by Return,
    // the title is done true,true,true,false,false, the last two dropped and so false.
    for (const auto &[page, script, title] : pages) {
        for (const auto &[answerName, answer, ok, typed] : answers) {
            QString expected = title;
            expected.replace(QLatin1String("OK"), QLatin1String(ok)).replace(QLatin1String("TYPED"), QLatin1String(typed));
            QTest::addRow("%s, answered by %s", page, answerName) << script << answer << expected;
        }
    }
}

// At most three dialogs in a row, whatever their origin and however the reader answers them,
// and those dropped answer as Cancel.
void tst_WebBrowser::webPageDialogsCannotHoldTheReader()
{
    QFETCH(QString, script);
    QFETCH(DialogAnswerer::Answer, answer);
    QFETCH(QString, title);
    LocalWebServer::Site server = m_web.site();
    QVERIFY(server.isValid());
    // The same server under another name is another origin.
    QUrl other = server.url(QString());
    other.setHost(QStringLiteral("localhost"));
    // OTHER/ in the script becomes that other origin's address, so the navigation and the frame
    // load from another origin.
    script.replace(QLatin1String("OTHER/"), other.toString());
    QVERIFY(server.put(QStringLiteral("dialogs.html"), "<title>start</title><body><script>" + script.toLatin1() + "</script>"));
    // next.html asks five confirmations of its own and puts their answers in its title, in the
    // same form as the pages that ask them themselves.
    QVERIFY(server.put(QStringLiteral("next.html"),
                       "<title>next</title><script>const answers = []; for (let i = 0; i < 5; ++i)"
                       " answers.push(String(confirm(i))); document.title = 'done ' + answers.join();</script>"));
    // frame.html asks its five from inside a frame and posts the answers to its parent, which puts
    // them in its title.
    QVERIFY(server.put(QStringLiteral("frame.html"),
                       "<script>const answers = []; for (let i = 0; i < 5; ++i) answers.push(String(confirm(i)));"
                       " parent.postMessage(answers.join(), '*');</script>"));

    // The answerer polls from before the page loads, so no dialog waits unanswered.
    DialogAnswerer answerer(answer);
    QVERIFY(m_browser->Navigate2(server.url(QStringLiteral("dialogs.html")).toString()));
    QWebEnginePage *page = m_browser->webPage();
    QSignalSpy titled(page, &QWebEnginePage::titleChanged);
    // Waits through every title change until the page reports done; each wait gives up after
    // engineTimeout.
    while (!page->title().startsWith(QLatin1String("done")))
        QVERIFY(titled.wait(engineTimeout));
    QCOMPARE(page->title(), title);
    // Three answered in every row: the dialogs after the third, whatever origin asked them, were
    // dropped without being shown.
    QCOMPARE(answerer.count(), 3);
}

// Three more once the reader has done something: clicked or typed in the page, or given a
// command; never more in between.
void tst_WebBrowser::webPageDialogsResumeWhenTheReaderActs()
{
    LocalWebServer::Site server = m_web.site();
    QVERIFY(server.isValid());
    // The page asks for a confirmation every 50 ms, for as long as it is shown.
    QVERIFY(server.put(QStringLiteral("asking.html"),
                       "<title>asking</title><body style='margin:0'><div style='height:400px'>Asking</div><script>"
                       "let n = 0; setInterval(() => confirm(n++), 50);</script>"));
    DialogAnswerer answerer(DialogAnswerer::Escape);
    QSignalSpy answered(&answerer, &DialogAnswerer::answered);
    QVERIFY(m_browser->Navigate2(server.url(QStringLiteral("asking.html")).toString()));
    // Waits until the answerer reaches the expected count, then for a second with no answer at
    // all, so the count is met exactly: 3, then 6, 9 and 12 as each act of the reader allows three
    // more.
    const auto answersAfterward = [&](int expected) {
        while (answerer.count() < expected) {
            if (!answered.wait(engineTimeout))
                return false;
        }
        // Some twenty more asked meanwhile, none shown.
        return !answered.wait(1000) && answerer.count() == expected;
    };
    QVERIFY(answersAfterward(3));

    // A command counts as something the reader did.
    QVERIFY(m_browser->ExecWB(DocumentView::SelectAll, DocumentView::DontPromptUser));
    QVERIFY(answersAfterward(6));

    QWidget *input = m_browser->webView()->focusProxy();
    QVERIFY(input);
    // A click in the page, and then a key press in it, each allow three more.
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 100));
    QVERIFY(answersAfterward(9));

    QTest::keyClick(input, Qt::Key_Down);
    QVERIFY(answersAfterward(12));
}

// Each step the reader may take while a page's dialog is up; the title the view then shows,
// or none where it stays on the page.
void tst_WebBrowser::readerLeavesWhileAPageAsks_data()
{
    // step names what the dialog handler below does; title is what the view must show afterwards,
    // empty where the view stays on the page or is hidden.
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("title");
    QTest::newRow("Back") << "back" << "book";
    QTest::newRow("Start Page") << "book" << "book";
    QTest::newRow("More Free E-Books") << "web" << "elsewhere";
    QTest::newRow("a command that stays on the page") << "select all" << "";
    QTest::newRow("the view's window closed") << "hide" << "";
}

// A page's dialog holds the page alone: every way out works while it is up, closes it, and
// the page asks nothing more on its way out.
void tst_WebBrowser::readerLeavesWhileAPageAsks()
{
    QFETCH(QString, step);
    QFETCH(QString, title);
    LocalWebServer::Site server = m_web.site();
    QVERIFY(server.isValid());
    // The page objects to being left, asks again on unload, and alerts up to 1000 times, so it has
    // a dialog up whenever the reader acts.
    QVERIFY(server.put(QStringLiteral("trap.html"),
                       "<title>trap</title><script>"
                       "addEventListener('beforeunload', e => { e.preventDefault(); e.returnValue = 'stay'; });"
                       "addEventListener('unload', () => { alert('bye'); confirm('bye?'); });"
                       "for (let i = 0; i < 1000; ++i) alert('trap ' + i);</script>"));
    QVERIFY(server.put(QStringLiteral("elsewhere.html"), "<title>elsewhere</title>"));
    // A book first, so Back has somewhere to go and the book's title to show.
    QVERIFY(load(writeBook({})));

    // The page waits for its dialog with the event loop running inside it, as the reader's own
    // steps come: the step is taken from there.
    bool asked = false;
    Qt::WindowModality modality = Qt::ApplicationModal;
    // Runs when a QMessageBox shows for the browser, while the page still waits inside its dialog;
    // the step is taken from there and the dialog's modality is recorded.
    whenShown<QMessageBox>(m_browser.get(), [&](QMessageBox *dialog) {
        asked = true;
        modality = dialog->windowModality();
        if (step == u"back") {
            m_browser->GoBack();
        } else if (step == u"book") {
            QString address = StartPage::address(m_dir->filePath(QStringLiteral("book")));
            m_browser->Navigate(address);
        } else if (step == u"web") {
            m_browser->Navigate2(server.url(QStringLiteral("elsewhere.html")).toString());
        } else if (step == u"select all") {
            m_browser->ExecWB(DocumentView::SelectAll, DocumentView::DontPromptUser);
        } else {
            m_browser->hide();
        }
    });
    QVERIFY(m_browser->Navigate2(server.url(QStringLiteral("trap.html")).toString()));
    QVERIFY(EngineWait::until([&] { return asked; }));
    // The page's dialog is not modal, which lets Back, the start page and the other steps act
    // while it is up.
    QCOMPARE(modality, Qt::NonModal);
    // The dialog must go once the step has been taken.
    QVERIFY(EngineWait::until([] { return shownPageDialog() == nullptr; }));
    if (!title.isEmpty())
        QVERIFY(EngineWait::until([&] { return m_browser->title() == title; }));
    // Nothing more asked on the way out, nor by the page left behind.
    QVERIFY(!EngineWait::until([] { return shownPageDialog() != nullptr; }, 1500));
    // Shown again after being hidden, the view must not bring a dialog back.
    if (step == u"hide") {
        m_browser->show();
        QVERIFY(!EngineWait::until([] { return shownPageDialog() != nullptr; }, 500));
    }
}

void tst_WebBrowser::webPagePermissionsAreRefused_data()
{
    QTest::addColumn<QString>("script");
    // Each script asks for one permission and reports 'granted' or 'refused' through answer(),
    // which sets the title.
    QTest::newRow("location") << "navigator.geolocation.getCurrentPosition(() => answer('granted'), () => answer('refused'));";
    QTest::newRow("notifications") << "Notification.requestPermission().then(p => answer(p == 'granted' ? p : 'refused'));";
    QTest::newRow("camera and microphone")
            << "navigator.mediaDevices.getUserMedia({ audio: true, video: true })"
               ".then(() => answer('granted'), () => answer('refused'));";
}

void tst_WebBrowser::webPagePermissionsAreRefused()
{
    QFETCH(QString, script);
    LocalWebServer::Site server = m_web.site();
    QVERIFY(server.isValid());
    QVERIFY(server.put(QStringLiteral("ask.html"), "<title>asking</title><script>"
                                                   "function answer(a) { document.title = a; }"
                       + script.toLatin1() + "</script>"));
    QObject context;
    // No modal dialog may appear: the permission is refused without a question to the reader.
    const std::shared_ptr<int> answered = rejectEveryDialog(&context);
    QVERIFY(m_browser->Navigate2(server.url(QStringLiteral("ask.html")).toString()));
    QVERIFY(waitForTitle(m_browser->webPage(), QStringLiteral("refused")));
    QCOMPARE(*answered, 0);
}

// A page that objects to being left is left all the same, and without a question.
void tst_WebBrowser::webPageCannotKeepTheProgramThere()
{
    LocalWebServer::Site server = m_web.site();
    QVERIFY(server.isValid());
    QVERIFY(server.put(QStringLiteral("stay.html"),
                       "<title>stay</title><body style='margin:0'><div style='height:400px'>Stay here</div><script>"
                       "addEventListener('beforeunload', e => { e.preventDefault(); e.returnValue = 'stay'; });"
                       "addEventListener('click', () => { document.title = 'clicked'; });</script>"));
    QVERIFY(load(server.url(QStringLiteral("stay.html")).toString()));
    // The engine asks only once the reader has done something on the page.
    QWidget *input = m_browser->webView()->focusProxy();
    QVERIFY(input);
    // A page just loaded may not take input yet: the click is repeated until the page saw one.
    QSignalSpy titled(m_browser->webPage(), &QWebEnginePage::titleChanged);
    // Up to 100 clicks, each followed by a wait of up to 300 ms for the title, until the page's
    // click handler has set 'clicked'.
    for (int tries = 0; m_browser->webPage()->title() != QLatin1String("clicked") && tries < 100; ++tries) {
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 100));
        titled.wait(300);
    }
    QCOMPARE(m_browser->title(), QStringLiteral("clicked"));

    QObject context;
    // From here on, any modal question raised is counted and rejected, and the count must stay 0.
    const std::shared_ptr<int> answered = rejectEveryDialog(&context);
    QVERIFY(loadBook());
    QCOMPARE(m_browser->title(), QStringLiteral("untitled"));
    QVERIFY(m_browser->showsBook());
    // Back to the page that objected: it loads again, still without a question.
    QVERIFY(m_browser->GoBack());
    QVERIFY(waitForTitle(m_browser->webPage(), QStringLiteral("stay")));
    QCOMPARE(*answered, 0);
}

void tst_WebBrowser::webPageDownloadsNothing()
{
    LocalWebServer::Site server = m_web.site();
    QVERIFY(server.isValid());
    // 4096 bytes served under a .bin name, which the test expects to arrive as a download request
    // rather than as a page.
    QVERIFY(server.put(QStringLiteral("file.bin"), QByteArray(4096, 'x')));
    QVERIFY(load(dataAddress(QStringLiteral("<title>here</title>"))));

    QWebEngineProfile *profile = m_browser->webPage()->profile();
    // Downloads would land in m_dir, which is checked for files at the end.
    profile->setDownloadPath(m_dir->path());
    QList<QWebEngineDownloadRequest::DownloadState> states;
    QSignalSpy asked(profile, &QWebEngineProfile::downloadRequested);
    // Records the state each request is in when it reaches this handler; exactly one is expected,
    // already cancelled.
    connect(profile, &QWebEngineProfile::downloadRequested, &asked,
            [&states](QWebEngineDownloadRequest *download) { states << download->state(); });
    QVERIFY(m_browser->Navigate2(server.url(QStringLiteral("file.bin")).toString()));
    QVERIFY(asked.wait(engineTimeout));
    QCOMPARE(states, QList{ QWebEngineDownloadRequest::DownloadCancelled });
    // The view stays on the page it was showing.
    QCOMPARE(m_browser->title(), QStringLiteral("here"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
}

void tst_WebBrowser::webPageCannotShowTheProgramsPictures()
{
    LocalWebServer::Site server = m_web.site();
    QVERIFY(server.isValid());
    // The picture is in the program's resources, so 'refused' means the page was denied it, not
    // that it was missing.
    QVERIFY(QFile::exists(QStringLiteral(":/banner.gif")));
    QVERIFY(server.put(QStringLiteral("pictures.html"),
                       "<title>start</title><img src='qrc:/banner.gif' onload=\"document.title = 'shown'\""
                       " onerror=\"document.title = 'refused'\">"));
    QVERIFY(m_browser->Navigate2(server.url(QStringLiteral("pictures.html")).toString()));
    QVERIFY(waitForTitle(m_browser->webPage(), QStringLiteral("refused")));
}

AMBERVALE_TEST_MAIN(tst_WebBrowser)
#include "tst_webbrowser.moc"
