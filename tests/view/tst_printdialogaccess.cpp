/*
 * Tests how the toolkit's print preview and print dialog present themselves to accessibility once
 * PrintDialogAccess::fit has been applied. init gives each test a fresh screen-resolution printer
 * named "untitled", and cleanup destroys the preview before the printer it was built on.
 * showPreview shows a preview of a given number of blank pages and returns null if the window
 * never becomes active or the page count never arrives, so each caller checks it with QVERIFY. The
 * checks read what a screen reader gets: a control's spoken name, taken from its label relation or
 * else its own name, and its description.
 */
#include "testmain.h"

#include "view/accessibility/printdialogaccess.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolButton>

#include <memory>

namespace {

// What a screen reader reads a control by: the label that names it, else its own name.
QString spokenName(QWidget *widget)
{
    // If a control has several label relations, only the first one's name is used.
    QAccessibleInterface *control = QAccessible::queryAccessibleInterface(widget);
    const auto labels = control->relations(QAccessible::Label);
    return labels.isEmpty() ? control->text(QAccessible::Name) : labels.first().first->text(QAccessible::Name);
}

QString descriptionOf(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
}

} // namespace

// The toolkit's print preview and print dialog, as a screen reader meets them.
class tst_PrintDialogAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void previewIsNamedWithoutThePageTitle();
    void tabReachesEachPreviewControlByWhatItIs_data();
    void tabReachesEachPreviewControlByWhatItIs();
    void previewsCloseButtonClosesIt();
    void printDialogReadsThePrinterChosen();

private:
    // The preview of `pages` blank pages, shown and drawn.
    QPrintPreviewDialog *showPreview(int pages);

    // Made in init. It must outlive m_preview, which draws on it.
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPrintPreviewDialog> m_preview;
};

void tst_PrintDialogAccess::init()
{
    m_printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    // The document name shows up in the preview's window title, "Print Preview: untitled".
    m_printer->setDocName(QStringLiteral("untitled"));
}

void tst_PrintDialogAccess::cleanup()
{
    m_preview.reset();
    m_printer.reset();
}

QPrintPreviewDialog *tst_PrintDialogAccess::showPreview(int pages)
{
    m_preview = std::make_unique<QPrintPreviewDialog>(m_printer.get());
    // The least the program gives it.
    m_preview->resize(800, 600);
    // Applied before the preview is shown and tabbed through.
    PrintDialogAccess::fit(m_preview.get());
    // Opening a painter on the printer starts the first page, and newPage adds the rest. For pages
    // = 3 that is two newPage calls, giving three blank pages.
    connect(m_preview.get(), &QPrintPreviewDialog::paintRequested, this, [pages](QPrinter *printer) {
        QPainter painter(printer);
        for (int page = 1; page < pages; ++page)
            printer->newPage();
    });
    m_preview->show();
    // Returns null instead of failing, since a helper that returns a value cannot use QVERIFY.
    if (!QTest::qWaitForWindowActive(m_preview.get()))
        return nullptr;
    auto *widget = m_preview->findChild<QPrintPreviewWidget *>();
    if (!QTest::qWaitFor([widget, pages] { return widget->pageCount() == pages; }))
        return nullptr;
    return m_preview.get();
}

void tst_PrintDialogAccess::previewIsNamedWithoutThePageTitle()
{
    QPrintPreviewDialog *preview = showPreview(1);
    QVERIFY(preview);
    // The accessible name leaves out the document name, while the window title keeps it.
    QCOMPARE(QAccessible::queryAccessibleInterface(preview)->text(QAccessible::Name), QStringLiteral("Print Preview"));
    // The caption on the screen stays as the toolkit makes it.
    QCOMPARE(preview->windowTitle(), QStringLiteral("Print Preview: untitled"));
}

void tst_PrintDialogAccess::tabReachesEachPreviewControlByWhatItIs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::newRow("zoom") << "Zoom" << "";
    // The description gives the count of three pages that showPreview(3) draws.
    QTest::newRow("page number, with the count") << "Page" << "of 3 pages";
    QTest::newRow("page setup") << "Page setup" << "";
    QTest::newRow("print") << "Print" << "";
    QTest::newRow("close") << "Close" << "";
    QTest::newRow("the pages") << "Pages" << "";
}

void tst_PrintDialogAccess::tabReachesEachPreviewControlByWhatItIs()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QPrintPreviewDialog *preview = showPreview(3);
    QVERIFY(preview);

    // Tab, from where the preview opens, until the focus comes back round.
    QWidget *first = QApplication::focusWidget();
    QVERIFY(first);
    QStringList heard;
    QWidget *found = nullptr;
    // At most 40 Tab presses, so a focus chain that never comes back to the start still ends. The
    // failure message lists every name heard.
    for (int stop = 0; stop < 40; ++stop) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            break;
        heard.append(spokenName(focus));
        // If several stops share the name, the last one heard is kept.
        if (heard.last() == name)
            found = focus;
        if (focus == first)
            break;
    }
    QVERIFY2(found, qPrintable(heard.join(u", ")));
    // A button's description is its tool tip, which says its name again.
    if (!description.isEmpty())
        QCOMPARE(descriptionOf(found), description);
}

void tst_PrintDialogAccess::previewsCloseButtonClosesIt()
{
    QPrintPreviewDialog *preview = showPreview(1);
    QVERIFY(preview);
    QToolButton *close = nullptr;
    // The close button is found by its action's text "Close".
    for (QToolButton *button : preview->findChildren<QToolButton *>()) {
        if (button->defaultAction() && button->defaultAction()->text() == u"Close")
            close = button;
    }
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!preview->isVisible());
    // Closing this way rejects the dialog.
    QCOMPARE(preview->result(), int(QDialog::Rejected));
}

// Each printer the dialog offers, chosen in turn, is read with the list.
void tst_PrintDialogAccess::printDialogReadsThePrinterChosen()
{
    QPrintDialog dialog(m_printer.get());
    // Printing to a file is among the options set, and the list is then checked for the PDF entry.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange);
    PrintDialogAccess::fit(&dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
    QVERIFY(printers);
    // Before any choice, the description already reads the printer shown.
    QCOMPARE(descriptionOf(printers), printers->currentText());
    const int pdf = printers->findText(QStringLiteral("Print to File (PDF)"));
    QVERIFY(pdf >= 0);
    // Goes from the last entry to the first. Entries with empty text are skipped.
    for (int index = printers->count() - 1; index >= 0; --index) {
        printers->setCurrentIndex(index);
        if (!printers->currentText().isEmpty())
            QCOMPARE(descriptionOf(printers), printers->currentText());
    }
    // Ends on the PDF entry by name, whatever its position in the list.
    printers->setCurrentIndex(pdf);
    QCOMPARE(descriptionOf(printers), QStringLiteral("Print to File (PDF)"));
    dialog.reject();
}

AMBERVALE_TEST_MAIN(tst_PrintDialogAccess)
#include "tst_printdialogaccess.moc"
