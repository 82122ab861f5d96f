/*
 * Drives the browser's print and print-preview commands through ExecWB and checks the results from
 * outside. PDF files are read back with the pdftotext tool and with PrintedPages' measurements of
 * word boxes and ink, and the preview is read from its QPrintPreviewWidget. Each dialog is
 * answered by a lambda registered with whenShown before the ExecWB call that opens it, because
 * that call returns only once the dialog has been answered. Each test starts from a view shown and
 * exposed in init and closed in cleanup. The data-driven tests run the same checks for a PDF file
 * and for the preview.
 */
#include "testmain.h"
#include "viewfixture.h"

#include "view/book/startpage.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

// Printing and print preview through the view's commands: of the book and of web pages, to a
// PDF file and in the preview, and the reader's way out of a job a page holds up.
class tst_Printing : public QObject, public ViewFixture
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before any test, so that no test reads or writes the reader's own settings.
    void initTestCase() { keepSettingsAway(); }
    void init()
    {
        showView();
        // The view must be on screen before any dialog is opened from it.
        QVERIFY(QTest::qWaitForWindowExposed(m_browser.get()));
    }
    void cleanup() { closeView(); }

    void printToPdfFileKeepsTheText();
    void cancelledPrintPrintsNothing();
    void printSelectionPrintsOnlyTheSelection();
    void printPageRangePrintsThosePages();
    void previewShowsThePagesThatPrint();
    void previewPrintsToPdfFile();
    void printedPagesKeepClearOfTheEdges_data();
    void printedPagesKeepClearOfTheEdges();
    void previewBreaksLinesAndPagesAsThePdf_data();
    void previewBreaksLinesAndPagesAsThePdf();
    void readersMarginsGoForPreviewAndPrint();
    void navigationWaitsForPrinting_data();
    void navigationWaitsForPrinting();
    void endlessPrintHandlerHoldsNothing_data();
    void endlessPrintHandlerHoldsNothing();
    void stuckPageCanBeCancelled_data();
    void stuckPageCanBeCancelled();
};

void tst_Printing::printToPdfFileKeepsTheText()
{
    const Book book = readBook();
    QVERIFY(!book.lines.isEmpty());
    QVERIFY(loadBook());
    // Starts true, so the check after ExecWB also fails if the dialog never appears and the
    // handler never runs.
    bool selectionOffered = true;
    whenShown<QPrintDialog>(m_browser.get(), [&selectionOffered](QPrintDialog *dialog) {
        auto *selection = dialog->findChild<QRadioButton *>(QStringLiteral("printSelection"));
        // The option counts as offered only if the radio button exists, is shown and can be
        // chosen; with nothing selected, any one of these being false passes.
        selectionOffered = selection && !selection->isHidden() && selection->isEnabled();
        dialog->reject();
    });
    // Rejecting the dialog makes the print command return false, which is what is checked here.
    QVERIFY(!m_browser->ExecWB(DocumentView::Print, DocumentView::PromptUser));
    QVERIFY2(!selectionOffered, "nothing is selected");

    const QString pdf = printToPdf();
    QVERIFY(!pdf.isEmpty());

    // Given "-" as its output file, pdftotext writes the PDF's text to standard output.
    const QString text = normalized(runTool(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") }));
    QVERIFY2(!text.isEmpty(), "pdftotext (poppler-utils) missing or found no text");
    QVERIFY2(text.contains(book.title), qPrintable(text.left(200)));
    // Each line of the book must be found in the extracted text, and the message names the line
    // that is missing.
    for (const QString &line : book.lines)
        QVERIFY2(text.contains(line), qPrintable(line));
}

void tst_Printing::cancelledPrintPrintsNothing()
{
    QVERIFY(loadBook());
    QSignalSpy printed(m_browser.get(), &WebBrowser::printingFinished);
    // The cancelled dialog is pointed at this path, and no file may ever be written there.
    const QString cancelled = m_dir->filePath(QStringLiteral("cancelled.pdf"));
    whenShown<QPrintDialog>(m_browser.get(), [cancelled](QPrintDialog *dialog) {
        // If the dialog has no such field, it is still rejected, and the file check at the end
        // passes without it.
        if (auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
            fileName->setText(cancelled);
        dialog->reject();
    });
    QVERIFY(!m_browser->ExecWB(DocumentView::Print, DocumentView::PromptUser));

    // A job started by the cancelled dialog would still be running and refuse this one, or
    // would report a second time.
    QVERIFY(!printToPdf().isEmpty());
    // Exactly one report, from the second job: a report from the cancelled dialog would make it
    // two.
    QCOMPARE(printed.count(), 1);
    QVERIFY(!QFile::exists(cancelled));
}

void tst_Printing::printSelectionPrintsOnlyTheSelection()
{
    QVERIFY(load(dataAddress(QStringLiteral("<p id=chosen>Printed paragraph alpha</p>"
                                            "<p>Unprinted paragraph beta</p>"))));
    // The script selects the whole content of the "chosen" paragraph and drops any earlier
    // selection, so the second paragraph stays unselected.
    EngineWait::evaluateApart(m_browser->webPage(), QStringLiteral(
            "const range = document.createRange();"
            "range.selectNodeContents(document.getElementById('chosen'));"
            "getSelection().removeAllRanges(); getSelection().addRange(range);"));
    // The selection must have reached the browser's page before printing, or the selection-only
    // job would have nothing to print.
    ENGINE_TRY_VERIFY(m_browser->webPage()->hasSelection());

    const QString pdf = printToPdf({ .selectionOnly = true });
    QVERIFY(!pdf.isEmpty());
    const QString text = normalized(runTool(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") }));
    // An equality check, not a containment check, proves that the second paragraph was left out.
    QCOMPARE(text, QStringLiteral("Printed paragraph alpha"));
}

void tst_Printing::printPageRangePrintsThosePages()
{
    QVERIFY(loadBook());
    const QString all = printToPdf();
    QVERIFY(!all.isEmpty());
    const int pages = pdfPageCount(all);
    // At least three pages are needed, so that pages 2 and 3 both exist in the full print.
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    // pdftotext ends each page with a form feed, so splitting on "\f" gives one entry per page:
    // index 1 is page 2.
    const QStringList allPages = runTool(QStringLiteral("pdftotext"), { all, QStringLiteral("-") }).split(u'\f');

    // Pages are counted from 1, as a print dialog counts them, so the range 2 to 3 gives exactly
    // two pages.
    const QString some = printToPdf({ .fromPage = 2, .toPage = 3 });
    QVERIFY(!some.isEmpty());
    QCOMPARE(pdfPageCount(some), 2);
    const QStringList somePages = runTool(QStringLiteral("pdftotext"), { some, QStringLiteral("-") }).split(u'\f');
    // value() returns an empty string for a missing index, so a file that is too short fails on
    // the comparison instead of crashing.
    QCOMPARE(normalized(somePages.value(0)), normalized(allPages.value(1)));
    QCOMPARE(normalized(somePages.value(1)), normalized(allPages.value(2)));
}

void tst_Printing::previewShowsThePagesThatPrint()
{
    QVERIFY(loadBook());
    // Stays 0 if the preview never fills within engineTimeout, and then the check after ExecWB
    // fails.
    int previewPages = 0;
    whenShown<QPrintPreviewDialog>(m_browser.get(), [&previewPages](QPrintPreviewDialog *dialog) {
        auto *pages = dialog->findChild<QPrintPreviewWidget *>();
        // The preview widget fills its pages only after the dialog is shown, so the page count is
        // polled.
        if (EngineWait::until([pages] { return pages->pageCount() > 0; }, engineTimeout))
            previewPages = pages->pageCount();
        dialog->reject();
    });
    // The preview command returns true even though its dialog is rejected.
    QVERIFY(m_browser->ExecWB(DocumentView::PrintPreview, DocumentView::PromptUser));
    QVERIFY2(previewPages > 1, qPrintable(QString::number(previewPages)));

    const QString pdf = printToPdf();
    QVERIFY(!pdf.isEmpty());
    // The preview and the printed file must have the same number of pages.
    QCOMPARE(pdfPageCount(pdf), previewPages);
}

void tst_Printing::previewPrintsToPdfFile()
{
    QVERIFY(loadBook());
    const QString path = m_dir->filePath(QStringLiteral("from-preview.pdf"));
    whenShown<QPrintPreviewDialog>(m_browser.get(), [path](QPrintPreviewDialog *dialog) {
        auto *pages = dialog->findChild<QPrintPreviewWidget *>();
        // Without the print action, or with a preview that never gets ready, the dialog is
        // rejected; the file is then missing and the check after ExecWB fails.
        QAction *print = previewPrintAction(dialog);
        // Both a filled preview and an enabled dialog are waited for before anything is printed
        // from it.
        if (!print || !EngineWait::until([&] { return pages->pageCount() > 0 && dialog->isEnabled(); }, engineTimeout)) {
            dialog->reject();
            return;
        }
        printPreviewTo(dialog, print, path);
    });
    QVERIFY(m_browser->ExecWB(DocumentView::PrintPreview, DocumentView::PromptUser));
    QVERIFY(QFile::exists(path));
    QVERIFY(pdfPageCount(path) > 1);
    const Book book = readBook();
    QVERIFY(normalized(runTool(QStringLiteral("pdftotext"), { path, QStringLiteral("-") })).contains(book.title));
}

// A page without margins of its own, justified, several sheets long: its text runs to the
// page's margins on both sides.
static QString marginlessPage()
{
    QString text;
    // 400 copies of the sentence make one long justified paragraph, so every full line stretches
    // to both margins.
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("Faith grows as a seed grows, slowly and out of sight. ");
    // With zero margin on the body and on the paragraph, the printer's page margins are the only
    // space around the text.
    return dataAddress(QStringLiteral("<style>body { margin: 0 } p { margin: 0; text-align: justify }</style><p>%1</p>")
                               .arg(text));
}

// Margins of at least 10 mm, whatever the text size: no line runs off the paper or into the
// part of it that many printers cannot reach. The text starts at the left margin, not further
// in, as it would on a page drawn smaller than the paper.
void tst_Printing::printedPagesKeepClearOfTheEdges_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("book");
    QTest::addColumn<int>("textSize");
    QTest::addColumn<qreal>("leftmost");

    // The book's own margin is 8 pixels, about 2 mm.
    QTest::newRow("PDF file, the book") << false << true << int(WebBrowser::normalTextSize) << 12.5;
    // Text size 4 is the largest; the margins must stay the same as with normal text.
    QTest::newRow("PDF file, the book in the largest text") << false << true << 4 << 12.5;
    // With no margin of its own, the text may start at most half a millimetre inside the 10 mm
    // margin.
    QTest::newRow("PDF file, a page without margins") << false << false << int(WebBrowser::normalTextSize) << 10.5;
    QTest::newRow("preview, the book") << true << true << int(WebBrowser::normalTextSize) << 12.5;
    QTest::newRow("preview, the book in the largest text") << true << true << 4 << 12.5;
    QTest::newRow("preview, a page without margins") << true << false << int(WebBrowser::normalTextSize) << 10.5;
}

void tst_Printing::printedPagesKeepClearOfTheEdges()
{
    QFETCH(bool, preview);
    QFETCH(bool, book);
    QFETCH(int, textSize);
    QFETCH(qreal, leftmost);
    QVERIFY(book ? loadBook() : load(marginlessPage()));
    // The text size is set through the zoom command before printing, so the page is laid out at
    // that size.
    QVERIFY(m_browser->ExecWB(DocumentView::Zoom, DocumentView::DoDefault, textSize));

    // Per page: the margins around the text, and where they were measured.
    QList<std::pair<QMarginsF, QString>> pages;
    // The preview gives one measurement per sheet. The PDF is measured twice, by word boxes and by
    // ink, so each of its pages gives two entries.
    if (preview) {
        for (const PrintedPages::Ink &ink : previewInk())
            pages.append({ ink.margins, QStringLiteral("preview") });
    } else {
        const QString pdf = printToPdf();
        QVERIFY(!pdf.isEmpty());
        for (const QMarginsF &margins : PrintedPages::textMarginsInPdf(pdf))
            pages.append({ margins, QStringLiteral("word boxes") });
        for (const PrintedPages::Ink &ink : PrintedPages::inkInPdf(pdf))
            pages.append({ ink.margins, QStringLiteral("ink") });
    }
    // More than two entries, so a print that measured nothing, or only one sheet, fails.
    QVERIFY(pages.size() > 2);
    // A page without margins of its own shows a margin of 9.9 mm (28 pt) as failing.
    const qreal tolerance = 0.05;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QMarginsF m = pages.at(i).first;
        // The page number counts over the combined list, so for a PDF the ink measurements are
        // numbered after the word-box ones.
        const QString where = QStringLiteral("%1, page %2: %3 %4 %5 %6 mm")
                                      .arg(pages.at(i).second).arg(i + 1)
                                      .arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
        QVERIFY2(m.left() >= 10 - tolerance && m.top() >= 10 - tolerance && m.right() >= 10 - tolerance
                         && m.bottom() >= 10 - tolerance,
                 qPrintable(where));
        // The upper bound catches a page drawn smaller than the paper, whose left margin would
        // grow past leftmost.
        QVERIFY2(m.left() <= leftmost, qPrintable(where));
    }
}

// The preview shows the pages that print: each sheet with the same lines at the same places.
void tst_Printing::previewBreaksLinesAndPagesAsThePdf_data()
{
    QTest::addColumn<int>("textSize");
    QTest::newRow("normal text") << WebBrowser::normalTextSize;
    // The largest text changes where lines and pages break, so both layouts are compared.
    QTest::newRow("largest text") << 4;
}

void tst_Printing::previewBreaksLinesAndPagesAsThePdf()
{
    QFETCH(int, textSize);
    QVERIFY(loadBook());
    QVERIFY(m_browser->ExecWB(DocumentView::Zoom, DocumentView::DoDefault, textSize));
    // The preview and the PDF are both taken from the same zoomed layout, one after the other.
    const QList<PrintedPages::Ink> shown = previewInk();
    const QString pdf = printToPdf();
    QVERIFY(!pdf.isEmpty());
    const QList<PrintedPages::Ink> printed = PrintedPages::inkInPdf(pdf);

    QVERIFY(printed.size() > 2);
    // The sheet counts must match first, so that the index below stays in range for both lists.
    QCOMPARE(shown.size(), printed.size());
    // Lines are 5 mm apart or more; the preview is drawn at a coarser resolution.
    const qreal tolerance = 1;
    for (qsizetype i = 0; i < printed.size(); ++i) {
        const PrintedPages::Ink &a = shown.at(i), &b = printed.at(i);
        QString gaps;
        // The listing runs to the longer of the two band lists; a band missing from one list shows
        // as -1.0--1.0.
        for (qsizetype k = 0; k < qMax(a.blankBands.size(), b.blankBands.size()); ++k) {
            const auto none = std::pair<qreal, qreal>(-1, -1);
            gaps += QStringLiteral(" %1-%2/%3-%4")
                            .arg(a.blankBands.value(k, none).first, 0, 'f', 1).arg(a.blankBands.value(k, none).second, 0, 'f', 1)
                            .arg(b.blankBands.value(k, none).first, 0, 'f', 1).arg(b.blankBands.value(k, none).second, 0, 'f', 1);
        }
        const QString where = QStringLiteral("page %1: ink from %2 to %3 mm / from %4 to %5 mm; between paragraphs, in mm, preview/PDF:%6")
                                      .arg(i + 1).arg(a.margins.top()).arg(a.margins.bottom())
                                      .arg(b.margins.top()).arg(b.margins.bottom()).arg(gaps);
        // The numbers of blank bands must match before their positions are compared in pairs.
        QVERIFY2(a.blankBands.size() == b.blankBands.size(), qPrintable(where));
        for (qsizetype k = 0; k < a.blankBands.size(); ++k) {
            QVERIFY2(qAbs(a.blankBands.at(k).first - b.blankBands.at(k).first) <= tolerance, qPrintable(where));
            QVERIFY2(qAbs(a.blankBands.at(k).second - b.blankBands.at(k).second) <= tolerance, qPrintable(where));
        }
        QVERIFY2(qAbs(a.margins.left() - b.margins.left()) <= tolerance, qPrintable(where));
        QVERIFY2(qAbs(a.margins.top() - b.margins.top()) <= tolerance, qPrintable(where));
        QVERIFY2(qAbs(a.margins.bottom() - b.margins.bottom()) <= tolerance, qPrintable(where));
    }
}

// Margins the reader sets in the preview's page setup go for the preview and for what is
// printed from it.
void tst_Printing::readersMarginsGoForPreviewAndPrint()
{
    QVERIFY(loadBook());
    const QString path = m_dir->filePath(QStringLiteral("from-preview.pdf"));
    QList<PrintedPages::Ink> shown;
    whenShown<QPrintPreviewDialog>(m_browser.get(), [path, &shown](QPrintPreviewDialog *dialog) {
        auto *pages = dialog->findChild<QPrintPreviewWidget *>();
        // If the printer refuses 25 mm margins, the dialog is rejected; nothing is then measured,
        // and the count check after ExecWB fails.
        if (!EngineWait::until([&] { return pages->pageCount() > 0 && dialog->isEnabled(); }, engineTimeout)
            || !dialog->printer()->setPageMargins(QMarginsF(25, 25, 25, 25), QPageLayout::Millimeter)) {
            dialog->reject();
            return;
        }
        // The preview is redrawn with the new margins before its sheets are measured.
        pages->updatePreview();
        shown = previewSheets(dialog);
        // The print action is looked up only after measuring, so the sheets read are the ones that
        // will print.
        QAction *print = previewPrintAction(dialog);
        if (!print) {
            dialog->reject();
            return;
        }
        printPreviewTo(dialog, print, path);
    });
    QVERIFY(m_browser->ExecWB(DocumentView::PrintPreview, DocumentView::PromptUser));

    QList<std::pair<QMarginsF, QString>> pages;
    for (const PrintedPages::Ink &ink : shown)
        pages.append({ ink.margins, QStringLiteral("preview") });
    for (const QMarginsF &margins : PrintedPages::textMarginsInPdf(path))
        pages.append({ margins, QStringLiteral("printed word boxes") });
    // The preview and the printed file together must give more than four pages of measurements.
    QVERIFY(pages.size() > 4);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QMarginsF m = pages.at(i).first;
        const QString where = QStringLiteral("%1, page %2: %3 %4 %5 %6 mm")
                                      .arg(pages.at(i).second).arg(i + 1)
                                      .arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
        // 24.8 mm allows 0.2 mm under the reader's 25 mm for measurement. 29 mm on the left leaves
        // room for the book's own margin of about 2 mm, with some slack.
        QVERIFY2(m.left() >= 24.8 && m.top() >= 24.8 && m.right() >= 24.8 && m.bottom() >= 24.8, qPrintable(where));
        QVERIFY2(m.left() <= 29, qPrintable(where));
    }
}

// Returns the first visible progress dialog among the top-level widgets, or null; hidden ones left
// over from earlier do not count.
static QProgressDialog *printWaiting()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *waiting = qobject_cast<QProgressDialog *>(widget);
        if (waiting && waiting->isVisible())
            return waiting;
    }
    return nullptr;
}

// While the engine prepares pages, the reader's Start Page must neither go through nor take
// the engine down, and a modal dialog is up all along.
void tst_Printing::navigationWaitsForPrinting_data()
{
    QTest::addColumn<bool>("preview");
    QTest::newRow("print to a PDF file") << false;
    QTest::newRow("print preview") << true;
}

void tst_Printing::navigationWaitsForPrinting()
{
    QFETCH(bool, preview);
    LocalWebServer::Site server = m_web.site();
    QVERIFY(server.isValid());
    QByteArray page = "<title>long</title><p>Long to print</p>";
    // 600 paragraphs take the engine long enough to lay out that the timer below fires several
    // times while the job runs.
    for (int i = 0; i < 600; ++i)
        page += "<p>Paragraph " + QByteArray::number(i) + " of a document that takes the engine a while to lay out.</p>";
    QVERIFY(server.put(QStringLiteral("long.html"), page));
    // The book is loaded first, so GoBack would have somewhere to go if a navigation got through.
    QVERIFY(loadBook());
    QVERIFY(load(server.url(QStringLiteral("long.html")).toString()));

    int asked = 0;
    int askedWhileEngineWorks = 0;
    int modal = 0;
    int navigated = 0;
    QTimer reader;
    // Every 20 ms the timer plays a reader who tries to leave while the job runs.
    reader.setInterval(20);
    connect(&reader, &QTimer::timeout, m_browser.get(), [&] {
        QProgressDialog *waiting = printWaiting();
        if (!waiting)
            return;
        ++asked;
        // The reader may cancel only until the engine has the job.
        const auto *cancel = waiting->findChild<QPushButton *>();
        // A disabled cancel button means the engine already holds the job, and at least one tick
        // must land in that stretch.
        askedWhileEngineWorks += cancel && !cancel->isEnabled();
        // Each tick that sees the dialog must find it to be the active modal widget, so modal must
        // end equal to asked.
        modal += QApplication::activeModalWidget() == waiting;
        QString start = StartPage::address(QStringLiteral(AMBERVALE_BINARY));
        // Navigate and GoBack add 1 whenever they report success, and the test requires that
        // neither ever does.
        navigated += m_browser->Navigate(start);
        navigated += m_browser->GoBack();
    });
    reader.start();
    if (preview) {
        QVERIFY(previewPages() > 5);
    } else {
        const QString path = m_dir->filePath(QStringLiteral("long.pdf"));
        QSignalSpy printed(m_browser.get(), &WebBrowser::printingFinished);
        whenShown<QPrintDialog>(m_browser.get(), [path](QPrintDialog *dialog) { printToFile(dialog, path, {}); });
        QVERIFY(m_browser->ExecWB(DocumentView::Print, DocumentView::PromptUser));
        QVERIFY(printed.wait(engineTimeout));
        // The first argument of printingFinished is true for a job that completed.
        QVERIFY(printed.last().value(0).toBool());
        QVERIFY(pdfPageCount(path) > 5);
    }
    reader.stop();
    // Once the job is done, the waiting dialog must be gone.
    QVERIFY(!printWaiting());
    QVERIFY2(askedWhileEngineWorks > 0, qPrintable(QString::number(asked)));
    QCOMPARE(modal, asked);
    QCOMPARE(navigated, 0);
    // The browser still shows the long page: neither the start page nor the book was reached.
    QCOMPARE(m_browser->url(), server.url(QStringLiteral("long.html")));
    QVERIFY(loadBook());
}

// A page's own print handler runs inside the job; one that never returns must not hold it.
void tst_Printing::endlessPrintHandlerHoldsNothing_data()
{
    // The same two rows: printing to a PDF file and print preview.
    navigationWaitsForPrinting_data();
}

void tst_Printing::endlessPrintHandlerHoldsNothing()
{
    QFETCH(bool, preview);
    LocalWebServer::Site server = m_web.site();
    QVERIFY(server.isValid());
    QVERIFY(server.put(QStringLiteral("endless.html"),
                       "<title>endless</title><p>Never ready</p><script>"
                       "addEventListener('beforeprint', () => { for (;;); }, true);"
                       "window.onafterprint = () => { for (;;); };</script>"));
    QVERIFY(load(server.url(QStringLiteral("endless.html")).toString()));

    if (preview) {
        // The short page fits on one sheet, and the preview must show it even though the page's
        // handlers never return.
        QCOMPARE(previewPages(), 1);
    } else {
        const QString path = m_dir->filePath(QStringLiteral("endless.pdf"));
        QSignalSpy printed(m_browser.get(), &WebBrowser::printingFinished);
        whenShown<QPrintDialog>(m_browser.get(), [path](QPrintDialog *dialog) { printToFile(dialog, path, {}); });
        QVERIFY(m_browser->ExecWB(DocumentView::Print, DocumentView::PromptUser));
        QVERIFY(printed.wait(engineTimeout));
        QVERIFY(printed.last().value(0).toBool());
        // The page's own text in the file shows that the page itself was printed, not an empty
        // sheet.
        QVERIFY(normalized(runTool(QStringLiteral("pdftotext"), { path, QStringLiteral("-") })).contains(QLatin1String("Never ready")));
    }
    QVERIFY(loadBook());
}

// A page stuck in a loop of its own cannot answer a job: the reader cancels the wait.
void tst_Printing::stuckPageCanBeCancelled_data()
{
    navigationWaitsForPrinting_data();
}

void tst_Printing::stuckPageCanBeCancelled()
{
    QFETCH(bool, preview);
    LocalWebServer::Site server = m_web.site();
    QVERIFY(server.isValid());
    QVERIFY(server.put(QStringLiteral("stuck.html"),
                       "<title>stuck</title><p>Stuck</p><script>"
                       "addEventListener('load', () => setTimeout(() => { document.title = 'looping'; for (;;); }, 0));"
                       "</script>"));
    QVERIFY(m_browser->Navigate2(server.url(QStringLiteral("stuck.html")).toString()));
    QVERIFY(waitForTitle(m_browser->webPage(), QStringLiteral("looping")));

    bool cancelled = false;
    // A renderer that works answers within milliseconds; this one is still silent half a
    // second on, and the reader may still cancel.
    QTimer::singleShot(500, m_browser.get(), [&cancelled] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *waiting = qobject_cast<QProgressDialog *>(widget);
            auto *cancel = waiting ? waiting->findChild<QPushButton *>() : nullptr;
            if (cancel && cancel->isEnabled() && waiting->isVisible() && waiting->isModal()) {
                cancelled = true;
                cancel->click();
            }
        }
    });
    if (preview) {
        // Rejects the preview dialog if it is shown after the wait is cancelled.
        whenShown<QPrintPreviewDialog>(m_browser.get(), [](QPrintPreviewDialog *dialog) { dialog->reject(); });
        QVERIFY(m_browser->ExecWB(DocumentView::PrintPreview, DocumentView::PromptUser));
    } else {
        QSignalSpy printed(m_browser.get(), &WebBrowser::printingFinished);
        const QString path = m_dir->filePath(QStringLiteral("stuck.pdf"));
        whenShown<QPrintDialog>(m_browser.get(), [path](QPrintDialog *dialog) { printToFile(dialog, path, {}); });
        QVERIFY(m_browser->ExecWB(DocumentView::Print, DocumentView::PromptUser));
        QVERIFY(printed.wait(engineTimeout));
        // A cancelled job reports false and writes no file.
        QCOMPARE(printed.last().value(0).toBool(), false);
        QVERIFY(!QFile::exists(path));
    }
    QVERIFY(cancelled);
    // Afterwards the browser must still navigate away from the stuck page and show the book from
    // its title on.
    QVERIFY(loadBook());
    QVERIFY(shownText().startsWith(readBook().title));
}

AMBERVALE_TEST_MAIN(tst_Printing)
#include "tst_printing.moc"
