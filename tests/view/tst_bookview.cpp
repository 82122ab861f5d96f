#include "testmain.h"
#include "menuitem.h"
#include "contrast.h"
#include "enginewait.h"
#include "speech/standin.h"
#include "localwebserver.h"
#include "resources/elffixture.h"
#include "view/reading/bookcolours.h"
#include "view/reading/bookcontents.h"
#include "view/reading/readaloud.h"
#include "view/book/bookview.h"
#include "view/book/resscheme.h"
#include "view/book/startpage.h"
#include "view/webbrowser.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QClipboard>
#include <QMenu>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextList>
#include <QWheelEvent>
#include <QStandardPaths>
#include <QWebEngineSettings>
#include <QWebEngineView>

// The book's pages are shown as text with a caret, for every reader: what a screen reader reads
// by arrows, and what every reading command acts on.
class tst_BookView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void bookIsTextForEveryReader();
    void bookReadsNothingButItself_data();
    void bookReadsNothingButItself();
    void surfaceFollowsTheViewsPages();
    void linksAreChosenWithTabAndFollowedWithReturn();
    void textSizeFollowsTheZoomCommand();
    void lineBreaksStayInTheirParagraph();
    void titlePageStandsWhereABrowserPutsIt_data();
    void titlePageStandsWhereABrowserPutsIt();
    void readingPlaceIsScrolledIntoView();
    void controlRightEndsAtTheEndOfTheWord();
    void selectAllAndCopyTakeTheSurfacesText();
    void contextMenuOffersTheReadingItems_data();
    void contextMenuOffersTheReadingItems();
    void contextMenuIsReadAsTheMenuShownEachTime();
    void contentsPutsTheCaretOnTheHeading();
    void chapterKeysStepFromTheCaret();
    void coloursPaintTheSurface_data();
    void coloursPaintTheSurface();
    void readAloudReadsFromTheCaretAndMarksTheSentence();
    void readAloudReadsFromTheSelection();

private:
    bool loadInto(WebBrowser *browser, QString address);
    bool surfaceShown(WebBrowser *browser) const;
    // The surface in the page's place, with the book's headings known.
    BookView *showSurface();
    QMenu *openContextMenu(BookView *surface);
    // The text of the caret's line, as a screen reader reads it out.
    static QString caretLine(BookView *surface);

    LocalWebServer m_web;
    std::unique_ptr<WebBrowser> m_browser;
};

void tst_BookView::init()
{
    m_browser = std::make_unique<WebBrowser>();
    m_browser->resize(600, 400);
    m_browser->show();
    QVERIFY(QTest::qWaitForWindowActive(m_browser.get()));
    QVERIFY(loadInto(m_browser.get(), StartPage::address(QStringLiteral(AMBERVALE_BINARY))));
}

void tst_BookView::cleanup()
{
    m_browser.reset();
}

bool tst_BookView::loadInto(WebBrowser *browser, QString address)
{
    QSignalSpy loaded(browser, &WebBrowser::loadFinished);
    return browser->Navigate(address) && EngineWait::forSignals(loaded) && loaded.last().value(0).toBool();
}

bool tst_BookView::surfaceShown(WebBrowser *browser) const
{
    return browser->showsBook() && browser->bookView()->isVisible()
            && (!browser->webView() || !browser->webView()->isVisible());
}

void tst_BookView::bookIsTextForEveryReader()
{
    QVERIFY(m_browser->SetFocus());
    QVERIFY(surfaceShown(m_browser.get()));
    // The engine is for the web alone.
    QVERIFY(!m_browser->webPage());
    BookView *surface = m_browser->bookView();
    const QString text = surface->toPlainText();
    QVERIFY2(text.startsWith(QStringLiteral("The Lamp in the Window")), qPrintable(text.left(80)));
    QVERIFY(text.contains(QStringLiteral("A Word Before You Begin")));
    QVERIFY(text.contains(QStringLiteral("Go in peace, friend, and be blessed.")));
    QVERIFY(surface->isReadOnly());
    QCOMPARE(m_browser->title(), QStringLiteral("untitled"));
    // Laid out as the page: the title block centred, the book's text after it not.
    QVERIFY(surface->document()->find(QStringLiteral("Palendor")).block().blockFormat().alignment() & Qt::AlignHCenter);
    const QTextBlock body = surface->document()->find(QStringLiteral("This is a small book")).block();
    QVERIFY(body.isValid());
    QVERIFY(!(body.blockFormat().alignment() & Qt::AlignHCenter));
    // The keyboard is in the book, on its text, with the caret at its start.
    QVERIFY(surface->hasFocus());
    QCOMPARE(surface->textCursor().position(), 0);
    QCOMPARE(m_browser->focusProxy(), surface);

    // Read as a text, not a label: a screen reader reads a text from its caret, a label whole.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(surface);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().readOnly);
    QVERIFY(accessible->state().focused);
    QVERIFY(accessible->textInterface());
    QVERIFY(accessible->textInterface()->text(0, 22) == QStringLiteral("The Lamp in the Window"));
}

// A page that names pictures, style sheets or frames elsewhere gets none of them: a file beside
// it, another resource of its own file, a web server. In each row SERVER stands for a local web
// server, FILE and PATH for a red picture in a file, OTHER for another resource of the book's file.
void tst_BookView::bookReadsNothingButItself_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("picture from a file") << QByteArray("<img src=\"FILE\">");
    QTest::newRow("picture from a file, as a path") << QByteArray("<img src=\"PATH\">");
    QTest::newRow("system file as a picture") << QByteArray("<img src=\"file:///etc/hostname\">");
    QTest::newRow("picture from a web server") << QByteArray("<img src=\"SERVER/x.png\">");
    QTest::newRow("style sheet from a web server") << QByteArray("<link rel=stylesheet href=\"SERVER/x.css\">");
    QTest::newRow("style sheet from a file") << QByteArray("<link rel=stylesheet href=\"CSS\">");
    QTest::newRow("another resource of the file") << QByteArray("<img src=\"OTHER\"><link rel=stylesheet href=\"OTHER\">");
    QTest::newRow("script") << QByteArray("<script>document.title = 'ran'</script><p onclick=\"x()\">text</p>");
    QByteArray nested;
    for (int i = 0; i < 200; ++i)
        nested += "<ul><li>level<table><tr><td>cell";
    for (int i = 0; i < 200; ++i)
        nested += "</td></tr></table></li></ul>";
    QTest::newRow("lists and tables nested 200 deep, 20 times") << nested.repeated(20);
}

void tst_BookView::bookReadsNothingButItself()
{
    QFETCH(QByteArray, body);
    LocalWebServer::Site site = m_web.site();
    QVERIFY(site.isValid());
    QTemporaryDir dir;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString file = dir.filePath(QStringLiteral("x.png"));
    QVERIFY(picture.save(file));
    const QString css = dir.filePath(QStringLiteral("x.css"));
    QFile sheet(css);
    QVERIFY(sheet.open(QIODevice::WriteOnly));
    sheet.write("p { color: red; background-color: red }");
    sheet.close();
    QVERIFY(site.put(QStringLiteral("x.png"), QByteArray()));
    const QString program = dir.filePath(QStringLiteral("crafted"));
    body.replace("SERVER", site.url(QString()).toString().chopped(1).toLatin1())
            .replace("FILE", QUrl::fromLocalFile(file).toEncoded())
            .replace("PATH", file.toLocal8Bit())
            .replace("CSS", QUrl::fromLocalFile(css).toEncoded())
            .replace("OTHER", StartPage::address(program).replace(QStringLiteral("d.htm"), QStringLiteral("x.htm")).toLatin1());
    const QByteArray page = "<html><head><title>crafted</title></head><body><p>A crafted book</p>" + body
            + "</body></html>" + '\0';
    QFile book(program + QStringLiteral(".exe"));
    QVERIFY(book.open(QIODevice::WriteOnly));
    book.write(ElfFixture::elf(ElfFixture::table({{23, 1033, "D.HTM", page},
                                                  {23, 1033, "X.HTM", "p { color: red; background-color: red }"}})).bytes);
    book.close();

    QElapsedTimer clock;
    clock.start();
    QVERIFY(loadInto(m_browser.get(), StartPage::address(program)));
    BookView *surface = m_browser->bookView();
    QVERIFY(surface->toPlainText().startsWith(QStringLiteral("A crafted book")));
    QCOMPARE(m_browser->title(), QStringLiteral("crafted"));
    EngineWait::idle(300);
    // Nothing was asked for, nothing was read: every picture is an empty place, no colour came.
    QCOMPARE(site.requests(), QStringList());
    const QImage shown = surface->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int red = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            red += shown.pixel(x, y) == qRgb(255, 0, 0);
    }
    QCOMPARE(red, 0);
    const QVariant resource = surface->document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(file));
    QVERIFY2(resource.value<QImage>().size() != picture.size(), "the picture was read");
    QCOMPARE(surface->document()->find(QStringLiteral("A crafted book")).charFormat().foreground().color(), QColor(Qt::black));
    QVERIFY(!m_browser->webPage());
    QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
}

void tst_BookView::surfaceFollowsTheViewsPages()
{
    LocalWebServer::Site site = m_web.site();
    QVERIFY(site.isValid());
    QVERIFY(site.put(QStringLiteral("page.html"), "<html><body><p>A web page</p></body></html>"));
    QVERIFY(surfaceShown(m_browser.get()));
    BookView *surface = m_browser->bookView();
    surface->moveCursor(QTextCursor::End);

    // A web page is the engine's: the surface steps aside.
    QVERIFY(loadInto(m_browser.get(), site.url(QStringLiteral("page.html")).toString()));
    QVERIFY(m_browser->webView()->isVisible());
    QVERIFY(!surface->isVisible());
    QVERIFY(m_browser->webView()->isAncestorOf(QApplication::focusWidget())
            || QApplication::focusWidget() == m_browser->webView());

    // Back to the book, from its start, with the keyboard on its text again.
    QSignalSpy loaded(m_browser.get(), &WebBrowser::loadFinished);
    QVERIFY(m_browser->GoBack());
    QVERIFY(EngineWait::forSignals(loaded));
    QVERIFY(surfaceShown(m_browser.get()));
    QCOMPARE(surface->textCursor().position(), 0);
    QVERIFY(surface->hasFocus());
    // The object on screen says it has the focus; the engine's view and page, which would be
    // out of sight, are gone.
    QAccessibleInterface *book = QAccessible::queryAccessibleInterface(surface);
    QVERIFY(book->state().focused && !book->state().invisible);
    QVERIFY(!m_browser->webView());
    QVERIFY(!m_browser->webPage());

    // The start page again, from wherever the reader was.
    surface->moveCursor(QTextCursor::End);
    QVERIFY(loadInto(m_browser.get(), StartPage::address(QStringLiteral(AMBERVALE_BINARY))));
    QCOMPARE(surface->textCursor().position(), 0);
    QVERIFY(surfaceShown(m_browser.get()));
}

void tst_BookView::linksAreChosenWithTabAndFollowedWithReturn()
{
    LocalWebServer::Site site = m_web.site();
    QVERIFY(site.isValid());
    QVERIFY(site.put(QStringLiteral("next.html"), "<html><body><p>Next</p></body></html>"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("linked"));
    const QByteArray next = site.url(QStringLiteral("next.html")).toEncoded();
    const QByteArray page = "<html><body><p>Before the links</p><p><a href=\"" + next + "\">First link</a> and "
            "<a href=\"" + next + "#second\">second <b>link</b></a></p><p>After the links</p></body></html>" + '\0';
    QFile book(program + QStringLiteral(".exe"));
    QVERIFY(book.open(QIODevice::WriteOnly));
    book.write(ElfFixture::elf(ElfFixture::table({{23, 1033, "D.HTM", page}})).bytes);
    book.close();
    QVERIFY(loadInto(m_browser.get(), StartPage::address(program)));
    QVERIFY(surfaceShown(m_browser.get()));
    BookView *surface = m_browser->bookView();
    QVERIFY(surface->hasFocus());

    // Tab takes the caret to each link in turn, which is told of as a focused link.
    QAccessibleInterface *text = QAccessible::queryAccessibleInterface(surface);
    const auto focusedLink = [&]() -> QAccessibleInterface * {
        for (int i = 0; i < text->childCount(); ++i) {
            QAccessibleInterface *child = text->child(i);
            if (child && child->role() == QAccessible::Link && child->state().focused)
                return child;
        }
        return nullptr;
    };
    QVERIFY(!focusedLink());
    const QStringList names{"First link", "second link"};
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(surface, Qt::Key_Tab);
        QVERIFY(surface->hasFocus());
        QCOMPARE(surface->textCursor().position(), surface->toPlainText().indexOf(names.at(i)));
        QCOMPARE(surface->chosenLink(), QString::fromLatin1(i == 0 ? next : next + "#second"));
        QAccessibleInterface *link = focusedLink();
        QVERIFY(link);
        QCOMPARE(link->text(QAccessible::Name), names.at(i));
        // Reached from the text where a screen reader looks, not a leftover.
        QCOMPARE(text->indexOfChild(link) >= 0, true);
    }
    // Shift+Tab goes back.
    QTest::keyClick(surface, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(surface->chosenLink(), QString::fromLatin1(next));
    // An arrow key takes the caret elsewhere: no link is chosen any more.
    QTest::keyClick(surface, Qt::Key_Down);
    QVERIFY(surface->chosenLink().isEmpty());
    QVERIFY(!focusedLink());
    // Tab goes to the next link after the caret: after the last, none is chosen (the focus
    // goes on to the window's next control, here the surface itself again).
    QTest::keyClick(surface, Qt::Key_Tab);
    QVERIFY(surface->chosenLink().isEmpty());
    QTest::keyClick(surface, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(surface, Qt::Key_Tab);
    QTest::keyClick(surface, Qt::Key_Tab);
    QCOMPARE(surface->chosenLink(), QString::fromLatin1(next + "#second"));
    // A text size or colours chosen meanwhile lay the page out again: the link stays chosen.
    QVERIFY(m_browser->ExecWB(DocumentView::Zoom, DocumentView::DoDefault, 3));
    m_browser->colourChoices().at(2)->trigger();
    QCOMPARE(surface->chosenLink(), QString::fromLatin1(next + "#second"));
    QVERIFY(focusedLink());
    QSignalSpy loaded(m_browser.get(), &WebBrowser::loadFinished);
    QTest::keyClick(surface, Qt::Key_Return);
    QVERIFY(EngineWait::forSignals(loaded));
    QCOMPARE(m_browser->url(), QUrl::fromEncoded(next + "#second"));
    QVERIFY(m_browser->webView()->isVisible());
    QCOMPARE(site.requests(), QStringList{"/next.html"});
}

void tst_BookView::textSizeFollowsTheZoomCommand()
{
    QVERIFY(surfaceShown(m_browser.get()));
    BookView *surface = m_browser->bookView();
    const int normal = surface->document()->defaultFont().pixelSize();
    QCOMPARE(normal, 16);
    for (int level : {0, 1, 3, 4}) {
        QVERIFY(m_browser->ExecWB(DocumentView::Zoom, DocumentView::DoDefault, level));
        QCOMPARE(surface->document()->defaultFont().pixelSize(),
                 qRound(16 * WebBrowser::textSizePercent[level] / 100.0));
    }
    // A size chosen before the page came is kept for it.
    QString address = StartPage::address(QStringLiteral(AMBERVALE_BINARY));
    QVERIFY(m_browser->Navigate(address));
    QCOMPARE(surface->document()->defaultFont().pixelSize(), qRound(16 * 1.5));

    // Ctrl with the wheel is not a size of its own, past the largest, in another typeface.
    const QFont font = surface->font();
    const QFont text = surface->document()->defaultFont();
    for (int turn = 0; turn < 10; ++turn) {
        const QPointF at(100, 100);
        QWheelEvent wheel(at, surface->viewport()->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(surface->viewport(), &wheel);
    }
    QCOMPARE(surface->font(), font);
    QCOMPARE(surface->document()->defaultFont(), text);
}

// Each line broken with a line break is laid out on its own, and stays in its paragraph: one
// mark for a list item of two lines, at the same indent; a paragraph's space above and below
// it, not between its lines.
void tst_BookView::lineBreaksStayInTheirParagraph()
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("broken"));
    const QByteArray page = "<html><body><ul><li>one<br>two</li><li>three</li></ul>"
                            "<p style='margin-top:30px; margin-bottom:40px'>first<br>second<br>third</p>end</body></html>" + QByteArray(1, '\0');
    QFile book(program + QStringLiteral(".exe"));
    QVERIFY(book.open(QIODevice::WriteOnly));
    book.write(ElfFixture::elf(ElfFixture::table({{23, 1033, "D.HTM", page}})).bytes);
    book.close();
    QVERIFY(loadInto(m_browser.get(), StartPage::address(program)));
    BookView *surface = m_browser->bookView();
    const auto block = [surface](const char *text) { return surface->document()->find(QString::fromLatin1(text)).block(); };
    QVERIFY(block("one").textList());
    QCOMPARE(block("one").textList()->count(), 2);
    QVERIFY(!block("two").textList());
    const auto left = [surface](const QTextBlock &line) { return surface->cursorRect(QTextCursor(line)).left(); };
    QCOMPARE(left(block("two")), left(block("one")));
    QVERIFY(left(block("one")) > left(block("first")));
    QCOMPARE(block("first").blockFormat().topMargin(), 30.0);
    QCOMPARE(block("first").blockFormat().bottomMargin(), 0.0);
    QCOMPARE(block("second").blockFormat().topMargin(), 0.0);
    QCOMPARE(block("second").blockFormat().bottomMargin(), 0.0);
    QCOMPARE(block("third").blockFormat().topMargin(), 0.0);
    QCOMPARE(block("third").blockFormat().bottomMargin(), 40.0);
}

void tst_BookView::titlePageStandsWhereABrowserPutsIt_data()
{
    QTest::addColumn<int>("level");
    const char *names[] = {"smallest", "smaller", "medium", "larger", "largest"};
    for (int level = 0; level < 5; ++level)
        QTest::newRow(names[level]) << level;
}

// The title page's lines at the tops a browser gives them, at every text size: the first
// screen looks as it always has, with the book's first heading on it.
void tst_BookView::titlePageStandsWhereABrowserPutsIt()
{
    QFETCH(int, level);
    const QStringList lines = {QStringLiteral("by"), QStringLiteral("Palendor"),
                               QStringLiteral("This book may be copied"), QStringLiteral("More free e-books"),
                               QStringLiteral("A Word Before You Begin"), QStringLiteral("This is a small book")};
    m_browser->resize(1000, 700);
    QVERIFY(m_browser->ExecWB(DocumentView::Zoom, DocumentView::DoDefault, level));
    BookView *surface = m_browser->bookView();
    const int textSize = surface->document()->defaultFont().pixelSize();

    QWebEngineView browser;
    browser.page()->settings()->setFontSize(QWebEngineSettings::DefaultFontSize, textSize);
    browser.resize(surface->viewport()->width(), 700);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    const ResScheme::Page book = ResScheme::page(QUrl(StartPage::address(QStringLiteral(AMBERVALE_BINARY))));
    QSignalSpy loaded(browser.page(), &QWebEnginePage::loadFinished);
    browser.setHtml(QString::fromLatin1(book.bytes));
    QVERIFY(EngineWait::forSignals(loaded));
    // A page that scrolls has its scroll bar beside the text: the same width for the text.
    const int scrollBar = EngineWait::evaluate(browser.page(), QStringLiteral(
            "window.innerWidth - document.documentElement.clientWidth")).toInt();
    browser.resize(surface->viewport()->width() + scrollBar, 700);
    QVERIFY(EngineWait::until([&] {
        return EngineWait::evaluate(browser.page(), QStringLiteral("document.documentElement.clientWidth")).toInt()
                == surface->viewport()->width();
    }));
    const QString tops = QStringLiteral(R"((function (lines) {
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        const text = [];
        for (let node = walker.nextNode(); node; node = walker.nextNode())
            text.push(node);
        return lines.map(line => {
            for (const node of text) {
                const at = node.data.indexOf(line);
                if (at < 0)
                    continue;
                const range = document.createRange();
                range.setStart(node, at);
                range.setEnd(node, at + line.length);
                return Math.round(range.getBoundingClientRect().top);
            }
            return -1;
        });
    })(%1))").arg(QStringLiteral("['") + lines.join(QStringLiteral("', '")) + QStringLiteral("']"));
    const QVariantList expected = EngineWait::evaluate(browser.page(), tops).toList();
    QCOMPARE(expected.size(), lines.size());

    surface->verticalScrollBar()->setValue(0);
    QStringList apart;
    for (int i = 0; i < lines.size(); ++i) {
        QTextCursor at = surface->document()->find(lines.at(i));
        QVERIFY2(!at.isNull(), qPrintable(lines.at(i)));
        at.setPosition(at.selectionStart());
        const int top = surface->cursorRect(at).top();
        if (qAbs(top - expected.at(i).toInt()) > 2)
            apart.append(QStringLiteral("%1: %2 here, %3 in a browser").arg(lines.at(i)).arg(top).arg(expected.at(i).toInt()));
    }
    QVERIFY2(apart.isEmpty(), qPrintable(apart.join(QStringLiteral("; "))));
}

void tst_BookView::readingPlaceIsScrolledIntoView()
{
    QVERIFY(surfaceShown(m_browser.get()));
    BookView *surface = m_browser->bookView();
    QCOMPARE(surface->verticalScrollBar()->value(), 0);
    // Where a screen reader stops reading, it puts the caret: the view goes there.
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(surface)->textInterface();
    const int place = surface->toPlainText().indexOf(QStringLiteral("Chapter Five"));
    QVERIFY(place > 0);
    text->setCursorPosition(place);
    QCOMPARE(surface->textCursor().position(), place);
    QVERIFY(surface->verticalScrollBar()->value() > 0);
    QVERIFY(surface->viewport()->rect().contains(surface->cursorRect()));
    // So do the arrow keys.
    QTest::keyClick(surface, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(surface->viewport()->rect().contains(surface->cursorRect()));
    QVERIFY(surface->verticalScrollBar()->value() > surface->verticalScrollBar()->maximum() / 2);
}

void tst_BookView::controlRightEndsAtTheEndOfTheWord()
{
    QVERIFY(surfaceShown(m_browser.get()));
    BookView *surface = m_browser->bookView();
    // "The Lamp in the Window": to the end of "The", then of "Lamp"; Ctrl+Left to its start.
    QTest::keyClick(surface, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(surface->textCursor().position(), 3);
    QTest::keyClick(surface, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(surface->textCursor().position(), 8);
    QTest::keyClick(surface, Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(surface->textCursor().position(), 4);
    QTest::keyClick(surface, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(surface->textCursor().selectedText(), QStringLiteral("Lamp"));
}

void tst_BookView::selectAllAndCopyTakeTheSurfacesText()
{
    QVERIFY(surfaceShown(m_browser.get()));
    BookView *surface = m_browser->bookView();
    QVERIFY(!m_browser->ExecWB(DocumentView::Copy, DocumentView::DontPromptUser));
    QVERIFY(m_browser->ExecWB(DocumentView::SelectAll, DocumentView::DontPromptUser));
    QCOMPARE(surface->textCursor().selectedText().size(), surface->toPlainText().size());
    QApplication::clipboard()->clear();
    QVERIFY(m_browser->ExecWB(DocumentView::Copy, DocumentView::DontPromptUser));
    QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("A Word Before You Begin")));
}

BookView *tst_BookView::showSurface()
{
    if (!surfaceShown(m_browser.get()) || m_browser->contents()->headings().size() <= 10)
        return nullptr;
    return m_browser->bookView();
}

QMenu *tst_BookView::openContextMenu(BookView *surface)
{
    QSignalSpy requested(surface, &QWidget::customContextMenuRequested);
    QTest::keyClick(surface->window()->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
    if (!EngineWait::forSignals(requested))
        return nullptr;
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QString tst_BookView::caretLine(BookView *surface)
{
    QTextCursor line = surface->textCursor();
    line.movePosition(QTextCursor::StartOfLine);
    line.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    return line.selectedText().trimmed();
}

void tst_BookView::contextMenuOffersTheReadingItems_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("right click") << 0 << 0;
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    QTest::newRow("the Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
}

// The surface's menu is the view's, its items acting on the surface, not on the hidden page.
void tst_BookView::contextMenuOffersTheReadingItems()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    BookView *surface = showSurface();
    QVERIFY(surface);
    QSignalSpy requested(surface, &QWidget::customContextMenuRequested);
    const QPoint click(120, 90);
    if (key == 0) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, click, surface->viewport()->mapToGlobal(click));
        QApplication::sendEvent(surface->viewport(), &event);
    } else {
        QTest::keyClick(surface->window()->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    }
    QVERIFY(EngineWait::forSignals(requested));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("contextMenu"));
    QVERIFY(QRect(surface->mapToGlobal(QPoint(0, 0)), surface->size()).contains(menu->pos()));
    if (key == 0)
        QCOMPARE(menu->pos(), surface->viewport()->mapToGlobal(click));

    auto *contents = menu->findChild<QMenu *>(QStringLiteral("contentsMenu"));
    QVERIFY(contents);
    QStringList names;
    for (QAction *heading : contents->actions())
        names.append(heading->text());
    QCOMPARE(names, m_browser->contents()->headings());
    auto *colours = menu->findChild<QMenu *>(QStringLiteral("coloursMenu"));
    QVERIFY(colours);
    QCOMPARE(colours->actions(), m_browser->colourChoices());
    QVERIFY(menuItem(menu, u"readAloud"));

    const auto item = [&menu](const QString &text) -> QAction * {
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    };
    QVERIFY(item(QStringLiteral("Copy")));
    QVERIFY(!item(QStringLiteral("Copy"))->isEnabled());
    QVERIFY(item(QStringLiteral("Select All")));
    item(QStringLiteral("Select All"))->trigger();
    QCOMPARE(surface->textCursor().selectedText().size(), surface->toPlainText().size());
    menu->close();
    QVERIFY(openContextMenu(surface));
    menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(item(QStringLiteral("Copy"))->isEnabled());
    QApplication::clipboard()->clear();
    item(QStringLiteral("Copy"))->trigger();
    QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("A Word Before You Begin")));
    menu->close();
}

// The menu is made afresh each time from the same commands: assistive technology meets each
// item in the menu on screen, not in the first one it met, long closed.
void tst_BookView::contextMenuIsReadAsTheMenuShownEachTime()
{
    BookView *surface = showSurface();
    QVERIFY(surface);
    for (int time = 1; time <= 3; ++time) {
        QMenu *menu = openContextMenu(surface);
        QVERIFY(menu);
        QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(shown);
        QCOMPARE(shown->childCount(), menu->actions().size());
        for (int index = 0; index < shown->childCount(); ++index) {
            QAccessibleInterface *item = shown->child(index);
            QVERIFY(item && item->isValid());
            QVERIFY2(item->parent() && item->parent()->object() == menu,
                     qPrintable(QStringLiteral("time %1: %2 stands in another menu").arg(time).arg(item->text(QAccessible::Name))));
            QCOMPARE(shown->indexOfChild(item), index);
            QVERIFY2(!item->state().invisible, qPrintable(item->text(QAccessible::Name)));
            const QAction *action = menu->actions().at(index);
            QCOMPARE(item->state().focused, menu->activeAction() == action);
            if (!action->isSeparator() && !action->menu())
                QCOMPARE(item->rect().center(), menu->mapToGlobal(menu->actionGeometry(menu->actions().at(index)).center()));
        }
        menu->close();
        QVERIFY(EngineWait::until([&] { return !QApplication::activePopupWidget(); }));
    }
}

// Chosen from Contents, a heading comes to the top of the surface with the caret on it, where
// a screen reader reads on from.
void tst_BookView::contentsPutsTheCaretOnTheHeading()
{
    BookView *surface = showSurface();
    QVERIFY(surface);
    const QStringList headings = m_browser->contents()->headings();
    QSignalSpy went(m_browser->contents(), &BookContents::wentTo);
    for (int index : {4, 12, 1}) {
        QMenu *menu = openContextMenu(surface);
        QVERIFY(menu);
        auto *contents = menu->findChild<QMenu *>(QStringLiteral("contentsMenu"));
        contents->actions().at(index)->trigger();
        menu->close();
        // At once: the surface is no page that answers later.
        QCOMPARE(went.size(), 1);
        QCOMPARE(went.takeFirst().value(0).toInt(), index);
        QVERIFY(surface->hasFocus());
        QCOMPARE(caretLine(surface), headings.at(index));
        QCOMPARE(surface->textCursor().position(), surface->toPlainText().indexOf(headings.at(index)));
        // At the top of the view, not merely somewhere in it.
        const QRect caret = surface->cursorRect();
        QVERIFY2(caret.top() >= 0 && caret.top() < caret.height(), qPrintable(QString::number(caret.top())));
        QVERIFY(surfaceShown(m_browser.get()));
    }
}

void tst_BookView::chapterKeysStepFromTheCaret()
{
    BookView *surface = showSurface();
    QVERIFY(surface);
    const QStringList headings = m_browser->contents()->headings();
    QWindow *window = surface->window()->windowHandle();
    // From the title, each Ctrl+Page Down goes to the next heading.
    for (int index = 1; index <= 3; ++index) {
        QTest::keyClick(window, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(caretLine(surface), headings.at(index));
    }
    // From inside a chapter, Ctrl+Page Up goes to its own heading first, then the one before.
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Down);
    QVERIFY(caretLine(surface) != headings.at(3));
    QTest::keyClick(window, Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(caretLine(surface), headings.at(3));
    QTest::keyClick(window, Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(caretLine(surface), headings.at(2));
    QVERIFY(surface->cursorRect().top() < surface->cursorRect().height());
    // Past the last heading the caret stays where it is.
    QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier);
    const int end = surface->textCursor().position();
    QTest::keyClick(window, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(surface->textCursor().position(), end);
    QTest::keyClick(window, Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(caretLine(surface), headings.last());
}

void tst_BookView::coloursPaintTheSurface_data()
{
    QTest::addColumn<int>("scheme");
    QTest::newRow("Sepia") << int(BookColours::Sepia);
    QTest::newRow("Night") << int(BookColours::Night);
}

// The surface takes the chosen colours as the page does, every colour the book writes giving
// way; the reader keeps the caret, the place and the text size; Book brings the book's back.
void tst_BookView::coloursPaintTheSurface()
{
    QFETCH(int, scheme);
    BookView *surface = showSurface();
    QVERIFY(surface);
    QVERIFY(m_browser->ExecWB(DocumentView::Zoom, DocumentView::DoDefault, 3));
    const int size = surface->document()->defaultFont().pixelSize();
    const int place = surface->toPlainText().indexOf(QStringLiteral("Chapter Two"));
    surface->bringToTop(place);
    const int scrolled = surface->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    // The title's own colour, before.
    const auto colourAt = [surface](const QString &text) {
        QTextCursor at = surface->document()->find(text);
        return at.charFormat().foreground().color();
    };
    QCOMPARE(colourAt(QStringLiteral("Lamp")), QColor(0, 0, 153));

    m_browser->colourChoices().at(scheme)->trigger();
    const BookColours::Colours paint = BookColours::colours(BookColours::Scheme(scheme));
    QCOMPARE(surface->textCursor().position(), place);
    QCOMPARE(surface->verticalScrollBar()->value(), scrolled);
    QCOMPARE(surface->document()->defaultFont().pixelSize(), size);
    const QImage shown = surface->viewport()->grab().toImage();
    QCOMPARE(shown.pixelColor(shown.width() - 2, shown.height() - 2).rgb(), paint.page.rgb());
    // Every piece of text, the title's and the link's included, in the scheme's colours, at
    // 7:1 at least.
    for (QTextBlock block = surface->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            const QColor colour = format.foreground().color();
            QCOMPARE(colour, format.isAnchor() ? paint.link : paint.text);
            QVERIFY(Contrast::ratio(colour, paint.page) >= 7.0);
        }
    }

    m_browser->colourChoices().at(BookColours::Book)->trigger();
    QCOMPARE(colourAt(QStringLiteral("Lamp")), QColor(0, 0, 153));
    const QImage book = surface->viewport()->grab().toImage();
    QCOMPARE(book.pixelColor(book.width() - 2, book.height() - 2), QColor(Qt::white));
    QCOMPARE(surface->textCursor().position(), place);
}

void tst_BookView::readAloudReadsFromTheCaretAndMarksTheSentence()
{
    QTemporaryDir dir;
    StandIn standIn;
    QVERIFY(dir.isValid() && standIn.startIn(dir.path(), 20));
    BookView *surface = showSurface();
    QVERIFY(surface);
    const QStringList headings = m_browser->contents()->headings();
    m_browser->contents()->goTo(4);
    QCOMPARE(caretLine(surface), headings.at(4));
    const int caret = surface->textCursor().position();

    QMenu *menu = openContextMenu(surface);
    QVERIFY(menu);
    auto *read = menuItem(menu, u"readAloud");
    QVERIFY(read);
    QVERIFY(read->isEnabled());
    QSignalSpy sentences(m_browser->readAloud(), &ReadAloud::sentenceStarted);
    read->trigger();
    menu->close();
    QVERIFY(EngineWait::until([&] { return standIn.spoken().size() >= 2; }));
    QCOMPARE(standIn.spoken().first(), headings.at(4));
    QVERIFY2(surface->toPlainText().mid(caret).simplified().startsWith(
                     headings.at(4) + u' ' + standIn.spoken().at(1)),
             qPrintable(standIn.spoken().at(1)));
    // The sentence being read is marked, the caret stays where the reader left it.
    QVERIFY(sentences.size() >= 2);
    const QString current = sentences.last().value(1).toString();
    const QList<QTextEdit::ExtraSelection> marks = surface->extraSelections();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks.first().cursor.selectedText().simplified(), current);
    QCOMPARE(surface->textCursor().position(), caret);
    QVERIFY(surface->viewport()->rect().intersects(surface->cursorRect(marks.first().cursor)));

    // Escape stops it: the mark goes, and nothing more is said.
    QVERIFY(m_browser->readAloud()->isReading());
    QTest::keyClick(surface->window()->windowHandle(), Qt::Key_Escape);
    QVERIFY(!m_browser->readAloud()->isReading());
    QVERIFY(surface->extraSelections().isEmpty());
    const int said = standIn.spoken().size();
    EngineWait::idle(1500);
    QCOMPARE(standIn.spoken().size(), said);
    qunsetenv("SPEECHD_ADDRESS");
}

void tst_BookView::readAloudReadsFromTheSelection()
{
    QTemporaryDir dir;
    StandIn standIn;
    QVERIFY(dir.isValid() && standIn.startIn(dir.path(), 1));
    BookView *surface = showSurface();
    QVERIFY(surface);
    // From the middle of a sentence in the middle of the book.
    const QString from = QStringLiteral("Put the book down when something stirs");
    QTextCursor selection = surface->document()->find(from);
    QVERIFY(!selection.isNull());
    selection.setPosition(selection.selectionStart() + 4);
    selection.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    surface->setTextCursor(selection);
    m_browser->readAloud()->start();
    QVERIFY(EngineWait::until([&] { return standIn.spoken().size() >= 2; }));
    QVERIFY2(standIn.spoken().first().startsWith(QStringLiteral("the book down when something stirs")),
             qPrintable(standIn.spoken().first()));
    m_browser->readAloud()->stop();
    qunsetenv("SPEECHD_ADDRESS");
}

AMBERVALE_TEST_MAIN(tst_BookView)

#include "tst_bookview.moc"
