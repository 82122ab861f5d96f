/*
 * Checks the reader's colour schemes (Book, Sepia, Night) as a WebBrowser shows, prints and
 * exposes them to assistive technology. Each test starts a fresh 800 by 600 browser, loads the
 * program's own book through the start page, picks a scheme by triggering its menu action, and
 * then judges the result from pixels: the colour that covers most of a grab, and how many pixels
 * are the title's blue. Night's text is also checked against the page colour with the
 * accessibility guidelines' contrast ratio. Printing goes through the real dialogs, answered by a
 * polling timer, and the PDF is turned into a picture by pdftoppm.
 */
#include "testmain.h"
#include "enginewait.h"

#include "view/reading/bookcolours.h"
#include "view/book/bookview.h"
#include "view/book/startpage.h"
#include "view/webbrowser.h"

#include <QAccessible>
#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QContextMenuEvent>
#include <QTextBlock>
#include <QWebEngineView>

#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace {

// The relative luminance and contrast ratio of the accessibility guidelines.
double luminance(const QColor &colour)
{
    // Each 0 to 255 channel is scaled to 0 to 1 and linearised: 24 gives v of about 0.0941, which
    // is above 0.03928, so it becomes ((0.0941 + 0.055) / 1.055) to the power 2.4, about 0.00913.
    const auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white comes out as 1 and black as 0; the grey 0x18 of Night
    // comes out as about 0.00913.
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

// The ratio runs from 1 for equal colours to 21 for black on white; the order of the arguments
// does not matter.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // White on Night's grey gives (1 + 0.05) / (0.00913 + 0.05), about 17.8, well above the 7 that
    // the Night test asks for.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour that covers most of a picture.
QRgb commonestColour(const QImage &picture)
{
    // A single 32-bit layout lets each scan line be read as QRgb values, whatever format the grab
    // or file came in.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    // Only every second row and column is counted, a quarter of the pixels, which is enough to
    // find a colour that fills most of the page.
    for (int y = 0; y < image.height(); y += 2) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += 2)
            ++counts[line[x] | 0xff000000];
    }
    // An empty picture counts nothing and returns 0.
    QRgb commonest = 0;
    int most = -1;
    // The map is ordered by colour value and only a strictly greater count replaces the leader, so
    // in a tie the lowest QRgb value wins.
    for (const auto &[colour, count] : counts) {
        if (count > most) {
            most = count;
            commonest = colour;
        }
    }
    return commonest;
}

// Pixels of the book's title colour, a deep blue, rgb(0, 0, 153), or close to it once scaled.
int titleBluePixels(const QImage &picture)
{
    // Every pixel is counted here, not one in four, because the title is a small part of the page.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // The comparison gives 0 or 1. rgb(0, 0, 153) passes, and so does a blue that scaling has
        // blurred toward its neighbours, as long as blue stays above 110 and red and green stay
        // below 70.
        for (int x = 0; x < image.width(); ++x)
            count += qBlue(line[x]) > 110 && qRed(line[x]) < 70 && qGreen(line[x]) < 70;
    }
    return count;
}

// Waits for a top-level dialog of the given kind to show, then lets `answer` handle it; the
// wait ends with `context`.
template<typename Dialog>
void whenShown(QObject *context, std::function<void(Dialog *)> answer)
{
    // The timer is a child of `context`, so if no dialog ever shows, it is destroyed along with
    // it.
    auto *poll = new QTimer(context);
    poll->setInterval(10);
    // The timer fires while a modal dialog's own event loop runs, which is how `answer` gets to
    // the dialog while the call that opened it is still blocked.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<Dialog *>(widget); dialog && dialog->isVisible()) {
                // The timer is stopped and deleted before `answer` runs, so a tick during any
                // event loop inside `answer` cannot hand the same dialog over a second time.
                poll->deleteLater();
                poll->stop();
                answer(dialog);
                return;
            }
        }
    });
    poll->start();
}

} // namespace

// Each test has its own browser and temporary directory, made in init and dropped in cleanup, so
// no scheme carries over from one test to the next.
class tst_BookColours : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void choicesAreOneGroupWithBookChecked();
    void choicesAreReadAsAGroupWhereOneIsChecked();
    void schemesPaintTheBook_data();
    void schemesPaintTheBook();
    void nightKeepsContrastOfSevenToOne();
    void webPagesKeepTheirColoursAndBookPagesTakeTheChoice();
    void printAndPreviewTakeTheBooksColours();
    void textSizeKeepsWorking();
    void nothingOutlastsTheView();

private:
    // Returns true only once the start page's book has loaded and reported success.
    bool loadBook();
    void choose(BookColours::Scheme scheme);
    // Grabs whichever view is showing: the book view for a book, the web view for anything else.
    QImage pageShown()
    {
        // The cast gives both branches of the conditional one type.
        return (m_browser->showsBook() ? static_cast<QWidget *>(m_browser->bookView()) : m_browser->webView())
                ->grab().toImage();
    }
    // As the reader opens it: a right click on the book.
    QMenu *openMenu()
    {
        // The click is at (300, 300) in the viewport, well inside the 800 by 600 window, so it
        // lands on the book's text.
        BookView *book = m_browser->bookView();
        const QPoint click(300, 300);
        QContextMenuEvent event(QContextMenuEvent::Mouse, click, book->viewport()->mapToGlobal(click));
        // The event is delivered at once, and the popup is expected to be showing when this
        // returns; if it is not, this returns null.
        QApplication::sendEvent(book->viewport(), &event);
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<WebBrowser> m_browser;
};

// Runs once, before the first test.
void tst_BookColours::initTestCase()
{
    // The print dialog keeps its history in the user's settings: not from a test.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}

void tst_BookColours::init()
{
    // The directory holds the printed PDF and its rendered page for the print test.
    m_dir = std::make_unique<QTemporaryDir>();
    m_browser = std::make_unique<WebBrowser>();
    m_browser->resize(800, 600);
    m_browser->show();
    // Grabs taken before the window is exposed would not show the page.
    QVERIFY(QTest::qWaitForWindowExposed(m_browser.get()));
}

void tst_BookColours::cleanup()
{
    // The browser goes first, then the directory along with whatever was written into it.
    m_browser.reset();
    m_dir.reset();
}

bool tst_BookColours::loadBook()
{
    // The spy is made before Navigate so that a load finishing during the call is not missed.
    QSignalSpy loaded(m_browser.get(), &WebBrowser::loadFinished);
    QString address = StartPage::address(QStringLiteral(AMBERVALE_BINARY));
    // The three conditions are checked in order: Navigate accepted the address, a loadFinished
    // signal arrived, and its first argument reported success.
    return m_browser->Navigate(address) && EngineWait::forSignals(loaded) && loaded.last().value(0).toBool();
}

// As the reader chooses: the scheme's item in the Colours menu.
void tst_BookColours::choose(BookColours::Scheme scheme)
{
    // The scheme is used as an index into the actions, so the enum's order has to match the
    // menu's: Book, Sepia, Night, as the next test checks.
    m_browser->colourChoices().at(scheme)->trigger();
}

void tst_BookColours::choicesAreOneGroupWithBookChecked()
{
    // No book is loaded here: the choices and the scheme exist as soon as the browser does.
    const QList<QAction *> choices = m_browser->colourChoices();
    QStringList names;
    for (QAction *choice : choices) {
        names.append(choice->text());
        QVERIFY(choice->isCheckable());
        QVERIFY(choice->shortcut().isEmpty());
        QCOMPARE(choice->actionGroup(), choices.first()->actionGroup());
    }
    QCOMPARE(names, QStringList({"Book", "Sepia", "Night"}));
    // Exclusive, so checking one choice unchecks the other two, as the two switches below check.
    QCOMPARE(choices.first()->actionGroup()->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
    QVERIFY(choices.at(0)->isChecked());
    QCOMPARE(m_browser->colours()->scheme(), BookColours::Book);

    // The menu action and the colours object are checked together, so the checked choice and the
    // scheme in effect cannot drift apart.
    choose(BookColours::Night);
    QVERIFY(!choices.at(0)->isChecked() && !choices.at(1)->isChecked() && choices.at(2)->isChecked());
    QCOMPARE(m_browser->colours()->scheme(), BookColours::Night);
    choose(BookColours::Sepia);
    QVERIFY(!choices.at(0)->isChecked() && choices.at(1)->isChecked() && !choices.at(2)->isChecked());
    QCOMPARE(m_browser->colours()->scheme(), BookColours::Sepia);
}

void tst_BookColours::choicesAreReadAsAGroupWhereOneIsChecked()
{
    // The book has to be loaded before the context menu carries the Colours submenu.
    QVERIFY(loadBook());
    choose(BookColours::Night);
    auto *menu = openMenu();
    QVERIFY(menu);
    auto *colours = menu->findChild<QMenu *>(QStringLiteral("coloursMenu"));
    QVERIFY(colours);
    QCOMPARE(colours->menuAction()->text(), QStringLiteral("Colours"));
    // The submenu holds the browser's own actions, not copies, so checking one there checks it
    // everywhere.
    QCOMPARE(colours->actions(), m_browser->colourChoices());

    // The submenu's accessible interface is what a screen reader meets as the group of choices.
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(colours);
    QVERIFY(group);
    QCOMPARE(group->childCount(), 3);
    QStringList read;
    for (int i = 0; i < group->childCount(); ++i) {
        QAccessibleInterface *choice = group->child(i);
        QVERIFY(choice);
        QCOMPARE(choice->role(), QAccessible::RadioButton);
        QVERIFY(choice->state().checkable);
        // Each choice is read as its name followed by its state, the way a screen reader would say
        // it.
        read.append(QStringLiteral("%1 %2").arg(choice->text(QAccessible::Name),
                                                choice->state().checked ? "checked" : "not checked"));
        QCOMPARE(choice->parent()->object(), colours);
        // A screen reader passes over an object that has no place in its parent.
        QCOMPARE(choice->parent()->indexOfChild(choice), i);
    }
    // Going up, the group sits under the Colours entry, and that entry sits under the context
    // menu.
    QCOMPARE(group->parent()->text(QAccessible::Name), QStringLiteral("Colours"));
    QCOMPARE(group->parent()->parent()->object(), menu);
    QCOMPARE(read, QStringList({"Book not checked", "Sepia not checked", "Night checked"}));

    // Chosen through assistive technology, as a screen reader's user would.
    QAccessibleActionInterface *press = group->child(0)->actionInterface();
    QVERIFY(press);
    // The press goes through the accessibility action rather than QAction::trigger, so it follows
    // the same path as a screen reader's user.
    press->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_browser->colours()->scheme(), BookColours::Book);
    // The interfaces queried before the press show the change, with no need to query them again.
    QVERIFY(group->child(0)->state().checked && !group->child(2)->state().checked);
    menu->close();

    // The menu is made afresh each time; the choices are the same, now in the new one.
    QPointer<QMenu> gone(menu);
    // Any deleteLater that closing the menu left pending runs now; the menu being gone afterwards
    // shows that closing it deletes it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(gone.isNull());
    menu = openMenu();
    QVERIFY(menu);
    colours = menu->findChild<QMenu *>(QStringLiteral("coloursMenu"));
    // The same checks are made on the new menu: the actions are reparented into it, their places
    // are right, and the Book press still holds.
    group = QAccessible::queryAccessibleInterface(colours);
    for (int i = 0; i < group->childCount(); ++i) {
        QAccessibleInterface *choice = group->child(i);
        QVERIFY(choice && choice->isValid());
        QCOMPARE(choice->parent()->object(), colours);
        QCOMPARE(choice->parent()->indexOfChild(choice), i);
        QCOMPARE(bool(choice->state().checked), i == 0);
    }
    menu->close();
}

// The scheme is carried as an int, since the enum is not a registered column type.
void tst_BookColours::schemesPaintTheBook_data()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QColor>("page");
    QTest::newRow("Night") << int(BookColours::Night) << QColor(0x18, 0x18, 0x18);
    QTest::newRow("Sepia") << int(BookColours::Sepia) << QColor(0xf4, 0xec, 0xd8);
    // The Book row starts from Night, so it tests a return to the book's own white rather than a
    // page that never changed.
    QTest::newRow("Book, after Night") << int(BookColours::Book) << QColor(Qt::white);
}

void tst_BookColours::schemesPaintTheBook()
{
    QFETCH(int, scheme);
    QFETCH(QColor, page);
    QVERIFY(loadBook());
    // Waiting for the title's blue first makes sure the book itself is being drawn before any
    // scheme is applied.
    ENGINE_TRY_VERIFY(titleBluePixels(pageShown()) > 50);
    if (scheme == BookColours::Book)
        choose(BookColours::Night);
    choose(BookColours::Scheme(scheme));
    // The page colour is polled until the view redraws, because repainting follows the choice
    // later, not at once.
    ENGINE_TRY_COMPARE(QColor(commonestColour(pageShown())), page);
    // The title gives way as well, but to the book's own blue only in its own colours.
    QCOMPARE(titleBluePixels(pageShown()) > 50, scheme == BookColours::Book);
}

// Checks every piece of text, not just the page, because a scheme that left one colour in the
// book's own markup would fail here.
void tst_BookColours::nightKeepsContrastOfSevenToOne()
{
    QVERIFY(loadBook());
    choose(BookColours::Night);
    ENGINE_TRY_COMPARE(QColor(commonestColour(pageShown())), QColor(0x18, 0x18, 0x18));
    // Every piece of the book's text, the title's and the link's included, on the page's colour.
    const QColor ground = m_browser->bookView()->palette().color(QPalette::Base);
    // The palette's base colour has to match what was drawn, so the text is measured against the
    // colour the reader actually sees.
    QCOMPARE(ground, QColor(0x18, 0x18, 0x18));
    double lowest = 100;
    QString lowestText;
    int pieces = 0;
    QTextDocument *document = m_browser->bookView()->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            // Whitespace-only fragments draw nothing visible and are not measured.
            if (piece.text().trimmed().isEmpty())
                continue;
            ++pieces;
            const QColor text = piece.charFormat().foreground().color();
            // Passes when there is no background at all or an invalid brush, so every piece of
            // text sits on the page's own colour.
            QVERIFY(!piece.charFormat().background().color().isValid()
                    || piece.charFormat().background().style() == Qt::NoBrush);
            // Light text on a dark page.
            QVERIFY(luminance(text) > luminance(ground));
            // The lowest ratio and the start of its text are kept so that a failure names the
            // piece that broke the rule.
            if (contrast(text, ground) < lowest) {
                lowest = contrast(text, ground);
                lowestText = piece.text().left(40);
            }
        }
    }
    // At least three pieces, so that an empty or unreadable document cannot pass by having nothing
    // to measure.
    QVERIFY(pieces >= 3);
    QVERIFY2(lowest >= 7.0, qPrintable(QStringLiteral("%1: %2").arg(lowestText).arg(lowest)));
}

void tst_BookColours::webPagesKeepTheirColoursAndBookPagesTakeTheChoice()
{
    QVERIFY(loadBook());
    choose(BookColours::Night);
    // Night's page grey, the colour that has to come back once the book is shown again.
    const QColor night(0x18, 0x18, 0x18);
    ENGINE_TRY_COMPARE(QColor(commonestColour(pageShown())), night);

    QSignalSpy loaded(m_browser.get(), &WebBrowser::loadFinished);
    // The data URL gives the browser a plain web page with no colours of its own.
    QVERIFY(m_browser->Navigate2(QStringLiteral("data:text/html,<title>web</title><p>A page of its own colours.</p>")));
    // The spy counts cumulatively, so 1 here and 2 after GoBack mean one new load each time.
    QVERIFY(EngineWait::forSignals(loaded, 1));
    ENGINE_TRY_COMPARE(QColor(commonestColour(pageShown())), QColor(Qt::white));
    // The page's script reads the body's computed text colour; black means the web page did not
    // take on Night's light text.
    QCOMPARE(EngineWait::evaluateApart(m_browser->webPage(), QStringLiteral("getComputedStyle(document.body).color")).toString(),
             QStringLiteral("rgb(0, 0, 0)"));
    QVERIFY(!m_browser->showsBook());

    // Going back to the book has to bring Night back with it, without choosing it again.
    QVERIFY(m_browser->GoBack());
    QVERIFY(EngineWait::forSignals(loaded, 2));
    ENGINE_TRY_COMPARE(QColor(commonestColour(pageShown())), night);
    // The book loaded afresh, as Start Page loads it.
    QVERIFY(loadBook());
    ENGINE_TRY_COMPARE(QColor(commonestColour(pageShown())), night);
    QVERIFY(m_browser->showsBook());
}

void tst_BookColours::printAndPreviewTakeTheBooksColours()
{
    QVERIFY(loadBook());
    choose(BookColours::Night);
    ENGINE_TRY_COMPARE(QColor(commonestColour(pageShown())), QColor(0x18, 0x18, 0x18));

    // Print preview: the pages as the preview draws them.
    QImage preview;
    // The handler waits until the preview has pages and is enabled again, so the grab shows the
    // rendered pages rather than a blank one; it then rejects the dialog so ExecWB can return.
    whenShown<QPrintPreviewDialog>(m_browser.get(), [&preview](QPrintPreviewDialog *dialog) {
        auto *pages = dialog->findChild<QPrintPreviewWidget *>();
        if (EngineWait::until([&] { return pages->pageCount() > 0 && dialog->isEnabled(); }))
            preview = pages->grab().toImage();
        dialog->reject();
    });
    // With PromptUser, ExecWB opens the dialog and blocks, and the polling timer is what answers
    // it.
    QVERIFY(m_browser->ExecWB(DocumentView::PrintPreview, DocumentView::PromptUser));
    QVERIFY(!preview.isNull());
    // The preview keeps the book's blue title even though the screen is in Night.
    QVERIFY2(titleBluePixels(preview) > 10, "the preview shows no title in the book's blue");

    // Print to a PDF file, then the first page as a picture.
    const QString pdf = m_dir->filePath(QStringLiteral("night.pdf"));
    QSignalSpy printed(m_browser.get(), &WebBrowser::printingFinished);
    // The handler picks the last entry in the printer list and sets the file name to the temporary
    // PDF, when the dialog has those widgets, and then accepts.
    whenShown<QPrintDialog>(m_browser.get(), [pdf](QPrintDialog *dialog) {
        if (auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers")))
            printers->setCurrentIndex(printers->count() - 1);
        if (auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
            fileName->setText(pdf);
        dialog->accept();
    });
    QVERIFY(m_browser->ExecWB(DocumentView::Print, DocumentView::PromptUser));
    // Printing finishes on its own schedule, so the test waits for printingFinished and its
    // success flag.
    QVERIFY(EngineWait::forSignals(printed));
    QVERIFY(printed.last().value(0).toBool());
    QProcess render;
    // Renders only page 1 (-f 1 -l 1) at 60 dots per inch as PNG, into files that start with
    // "page" in the temporary directory.
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                                              QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                              QStringLiteral("-png"), pdf, m_dir->filePath(QStringLiteral("page"))});
    QVERIFY2(render.waitForFinished(60000) && render.exitCode() == 0, "pdftoppm (poppler-utils) missing or failed");
    // pdftoppm adds a page number to the file name, so the file is found by its pattern instead of
    // a fixed name.
    const QStringList pages = QDir(m_dir->path()).entryList({QStringLiteral("page*.png")});
    QCOMPARE(pages.size(), 1);
    const QImage page(m_dir->filePath(pages.first()));
    // The printed page is white, not Night's grey: printing takes the book's own colours.
    QCOMPARE(QColor(commonestColour(page)), QColor(Qt::white));
    QVERIFY2(titleBluePixels(page) > 10, "the printed page shows no title in the book's blue");

    // The screen keeps the reader's choice.
    ENGINE_TRY_COMPARE(QColor(commonestColour(pageShown())), QColor(0x18, 0x18, 0x18));
}

// Zooming has to keep working under Night.
void tst_BookColours::textSizeKeepsWorking()
{
    QVERIFY(loadBook());
    choose(BookColours::Night);
    const auto textHeight = [this] {
        BookView *book = m_browser->bookView();
        // The height of the caret rectangle at a known heading stands in for the size of the
        // book's text.
        return double(book->cursorRect(book->document()->find(QStringLiteral("A Word Before You Begin"))).height());
    };
    // Zero until the book is laid out, so the test waits for a real height before taking it as
    // normal.
    ENGINE_TRY_VERIFY(textHeight() > 0);
    const double normal = textHeight();
    // The zoom value 4 has to grow the line to over 1.3 times its normal height, and 0 has to
    // shrink it below 0.8 times.
    QVERIFY(m_browser->ExecWB(DocumentView::Zoom, DocumentView::DoDefault, 4));
    ENGINE_TRY_VERIFY(textHeight() > normal * 1.3);
    QVERIFY(m_browser->ExecWB(DocumentView::Zoom, DocumentView::DoDefault, 0));
    ENGINE_TRY_VERIFY(textHeight() < normal * 0.8);
    ENGINE_TRY_COMPARE(QColor(commonestColour(pageShown())), QColor(0x18, 0x18, 0x18));
}

// Nothing is kept: a view made after Night was chosen in another starts with the book's colours.
void tst_BookColours::nothingOutlastsTheView()
{
    // The first browser is switched to Night before the second one is even made.
    choose(BookColours::Night);
    WebBrowser other;
    other.resize(400, 300);
    other.show();
    // The new view starts with Book checked and the book scheme in effect.
    QVERIFY(other.colourChoices().at(BookColours::Book)->isChecked());
    QCOMPARE(other.colours()->scheme(), BookColours::Book);
    QSignalSpy loaded(&other, &WebBrowser::loadFinished);
    QString address = StartPage::address(QStringLiteral(AMBERVALE_BINARY));
    QVERIFY(other.Navigate(address) && EngineWait::forSignals(loaded));
    // The second browser loads the book itself and is waited on until its blue title shows, and
    // then its page is checked for white.
    ENGINE_TRY_VERIFY(titleBluePixels(other.bookView()->grab().toImage()) > 50);
    QCOMPARE(QColor(commonestColour(other.bookView()->grab().toImage())), QColor(Qt::white));
}

AMBERVALE_TEST_MAIN(tst_BookColours)
#include "tst_bookcolours.moc"
