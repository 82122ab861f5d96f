#pragma once

// What the view's engine tests share: a WebBrowser to drive, the book's own text to look for,
// and the print dialog, the preview and PDF files read back.

#include "enginewait.h"
#include "localwebserver.h"
#include "printedpages.h"
#include "shownwindow.h"
#include "view/book/bookview.h"
#include "view/book/startpage.h"
#include "view/webbrowser.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <functional>
#include <memory>

inline constexpr int engineTimeout = EngineWait::Timeout;

inline QString dataAddress(const QString &html)
{
    return QStringLiteral("data:text/html;charset=utf-8,") + QString::fromLatin1(QUrl::toPercentEncoding(html));
}

inline QString normalized(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

// The book as its source has it: the title and a few lines from the body, to look for in what
// the view shows, prints and copies.
struct Book
{
    QString title;
    QStringList lines;
};

inline Book readBook()
{
    QFile file(QStringLiteral(AMBERVALE_SOURCE_DIR "/resources/d.htm"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromLatin1(file.readAll());
    Book book;
    const QRegularExpression title(QStringLiteral("color:\\s*rgb\\(0,\\s*0,\\s*153\\);?\"?[^>]*>([^<]+)<"),
                                   QRegularExpression::CaseInsensitiveOption);
    book.title = normalized(title.match(html).captured(1));
    // Plain lines of the book's text: each ends with a line break element and holds no markup.
    QStringList plain;
    for (const QString &line : html.split(QStringLiteral("\r\n"))) {
        QString text = line;
        text.remove(QRegularExpression(QStringLiteral("<br>$"), QRegularExpression::CaseInsensitiveOption));
        if (text.size() > 50 && !text.contains(u'<') && !text.contains(u'&'))
            plain.append(normalized(text));
    }
    if (plain.size() >= 3)
        book.lines = { plain.first(), plain.at(plain.size() / 2), plain.last() };
    return book;
}

inline QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(engineTimeout) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline int pdfPageCount(const QString &path)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), { path });
    return QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
}

// What the user picks in the print dialog besides the PDF file.
struct PrintChoice
{
    bool selectionOnly = false;
    int fromPage = 0;
    int toPage = 0;
};

// Fills in the print dialog for a PDF file, which every system offers, and confirms.
inline void printToFile(QPrintDialog *dialog, const QString &path, PrintChoice choice)
{
    if (choice.fromPage > 0) {
        auto *range = dialog->findChild<QRadioButton *>(QStringLiteral("printRange"));
        auto *from = dialog->findChild<QSpinBox *>(QStringLiteral("from"));
        auto *to = dialog->findChild<QSpinBox *>(QStringLiteral("to"));
        if (!range || !from || !to) {
            dialog->reject();
            return;
        }
        range->setChecked(true);
        to->setValue(choice.toPage);
        from->setValue(choice.fromPage);
    }
    if (choice.selectionOnly) {
        auto *selection = dialog->findChild<QRadioButton *>(QStringLiteral("printSelection"));
        if (!selection || selection->isHidden() || !selection->isEnabled()) {
            dialog->reject();
            return;
        }
        selection->setChecked(true);
    }
    if (auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers")))
        printers->setCurrentIndex(printers->count() - 1);
    if (auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
        fileName->setText(path);
    dialog->accept();
}

inline bool waitForTitle(QWebEnginePage *page, const QString &title)
{
    QSignalSpy changed(page, &QWebEnginePage::titleChanged);
    while (page->title() != title) {
        if (!changed.wait(engineTimeout))
            return false;
    }
    return true;
}

// The preview's own Print, null where it offers none.
inline QAction *previewPrintAction(QPrintPreviewDialog *dialog)
{
    QAction *print = nullptr;
    for (QAction *action : dialog->findChildren<QAction *>())
        if (action->text().remove(u'&') == QLatin1String("Print"))
            print = action;
    return print;
}

// Prints what the preview shows into the PDF file `path`. With no printer installed the preview
// prints to a PDF file and asks for its name; with one, it asks through the print dialog.
inline void printPreviewTo(QPrintPreviewDialog *dialog, QAction *print, const QString &path)
{
    whenShown<QFileDialog>(dialog, [path](QFileDialog *files) {
        files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
        QMetaObject::invokeMethod(files, "accept");
    });
    whenShown<QPrintDialog>(dialog, [path](QPrintDialog *printDialog) { printToFile(printDialog, path, {}); });
    print->trigger();
}

// The preview's sheets drawn at full size, with the ink on each; the preview shows what is
// drawn in the margins washed out, so pale ink counts too.
inline QList<PrintedPages::Ink> previewSheets(QPrintPreviewDialog *dialog)
{
    auto *pages = dialog->findChild<QPrintPreviewWidget *>();
    auto *view = pages ? pages->findChild<QGraphicsView *>() : nullptr;
    if (!view || !EngineWait::until([&] { return pages->pageCount() > 0 && dialog->isEnabled(); }, engineTimeout))
        return {};
    QList<QGraphicsItem *> sheets;
    for (QGraphicsItem *item : view->scene()->items())
        if (!item->parentItem())
            sheets.append(item);
    std::sort(sheets.begin(), sheets.end(), [](const QGraphicsItem *a, const QGraphicsItem *b) {
        return a->sceneBoundingRect().top() < b->sceneBoundingRect().top();
    });
    const qreal width = dialog->printer()->pageLayout().fullRect(QPageLayout::Millimeter).width();
    QList<PrintedPages::Ink> ink;
    for (const QGraphicsItem *sheet : sheets) {
        const QRectF area = sheet->sceneBoundingRect();
        QImage image(area.size().toSize(), QImage::Format_RGB32);
        image.fill(Qt::darkGray);
        QPainter painter(&image);
        view->scene()->render(&painter, QRectF(image.rect()), area);
        painter.end();
        // The paper is the white part; the ground around it and its shadow are not.
        QRect paper;
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((line[x] & 0xffffff) == 0xffffff)
                    paper |= QRect(x, y, 1, 1);
        }
        ink.append(PrintedPages::inkOn(image, paper, width).value_or(PrintedPages::Ink{}));
    }
    return ink;
}

// A shown WebBrowser for each test, and a folder for what it prints; the test class calls
// showView() and closeView() from its init() and cleanup().
class ViewFixture
{
public:
    static void keepSettingsAway()
    {
        // The file dialog keeps its history in the user's settings: not from a test.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    }

    void showView()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_browser = std::make_unique<WebBrowser>();
        m_browser->resize(800, 600);
        m_browser->show();
    }

    void closeView()
    {
        m_browser.reset();
        m_dir.reset();
    }

protected:
    bool load(QString address);
    bool loadBook();
    QString shownText();
    QString printToPdf(PrintChoice choice = {});
    QList<PrintedPages::Ink> previewInk(const std::function<void(QPrintPreviewDialog *)> &setUp = {});
    int previewPages();

    LocalWebServer m_web;
    std::unique_ptr<WebBrowser> m_browser;
    std::unique_ptr<QTemporaryDir> m_dir;
};

inline bool ViewFixture::load(QString address)
{
    QSignalSpy loaded(m_browser.get(), &WebBrowser::loadFinished);
    if (!m_browser->Navigate(address))
        return false;
    return loaded.wait(engineTimeout) && loaded.last().value(0).toBool();
}

inline bool ViewFixture::loadBook()
{
    return load(StartPage::address(QStringLiteral(AMBERVALE_BINARY)));
}

// The text of the page on screen: the book's as text, a web page's from the engine.
inline QString ViewFixture::shownText()
{
    if (m_browser->showsBook())
        return normalized(m_browser->bookView()->toPlainText());
    return normalized(EngineWait::evaluateApart(m_browser->webPage(), QStringLiteral("document.body.innerText")).toString());
}

inline QString ViewFixture::printToPdf(PrintChoice choice)
{
    const QString path = m_dir->filePath(QStringLiteral("printed.pdf"));
    QFile::remove(path);
    QSignalSpy printed(m_browser.get(), &WebBrowser::printingFinished);
    whenShown<QPrintDialog>(m_browser.get(), [path, choice](QPrintDialog *dialog) { printToFile(dialog, path, choice); });
    if (!m_browser->ExecWB(DocumentView::Print, DocumentView::PromptUser))
        return {};
    if (!printed.wait(engineTimeout) || !printed.last().value(0).toBool())
        return {};
    return path;
}

inline QList<PrintedPages::Ink> ViewFixture::previewInk(const std::function<void(QPrintPreviewDialog *)> &setUp)
{
    QList<PrintedPages::Ink> ink;
    whenShown<QPrintPreviewDialog>(m_browser.get(), [&ink, setUp](QPrintPreviewDialog *dialog) {
        if (setUp)
            setUp(dialog);
        ink = previewSheets(dialog);
        dialog->reject();
    });
    if (!m_browser->ExecWB(DocumentView::PrintPreview, DocumentView::PromptUser))
        return {};
    return ink;
}

// Print preview through the view's command: the pages its dialog shows once the engine has
// drawn them, then the dialog closed; 0 when none came, -1 when the command failed.
inline int ViewFixture::previewPages()
{
    int pages = 0;
    whenShown<QPrintPreviewDialog>(m_browser.get(), [&pages](QPrintPreviewDialog *dialog) {
        auto *widget = dialog->findChild<QPrintPreviewWidget *>();
        if (EngineWait::until([&] { return widget->pageCount() > 0 && dialog->isEnabled(); }, engineTimeout))
            pages = widget->pageCount();
        dialog->reject();
    });
    return m_browser->ExecWB(DocumentView::PrintPreview, DocumentView::PromptUser) ? pages : -1;
}
