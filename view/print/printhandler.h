#ifndef PRINTHANDLER_H
#define PRINTHANDLER_H

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QPrinter;
class QProgressDialog;
class QPushButton;
class QWidget;
class QWebEngineView;
class RelayPrinter;

// Printing and print preview of what a web view shows, through the toolkit's own dialogs.
// A PDF file gets the engine's PDF, which keeps the text as text; a printer gets the pages
// as pictures at a high resolution, the only way the engine prints to a device. Both, and the
// preview, have the same pages: one page layout, whose margins the reader sets in the dialogs.
// The engine must not be sent elsewhere while it prepares pages: from the moment a dialog is
// asked for until the job ends, a modal dialog is up and the view's page stays where it is.
class PrintHandler : public QObject
{
    Q_OBJECT

public:
    explicit PrintHandler(QWebEngineView *view, QObject *parent = nullptr);
    ~PrintHandler() override;

    // False when a job or a dialog is still open, when the user cancels, or when there is
    // no printer to print to without asking.
    bool print(bool promptUser);
    bool printPreview();
    bool isBusy() const { return m_printer || m_inDialog; }

    // At least 10 mm on every side, more where the printer needs it.
    static void keepClearOfEdges(QPrinter &printer);
    // Sharp in the preview's pages at the screen's size and a little beyond.
    static int previewResolution(const QWidget *preview);

Q_SIGNALS:
    // The end of a job started by print(), once the output is complete.
    void printingFinished(bool success);

private:
    void start(std::unique_ptr<QPrinter> printer);
    void printFrom(QWebEngineView *view);
    void printSelection();
    void finish(bool success);
    void paintPreview(QPrinter *printer, QWidget *preview);
    void whenPageAnswers(const std::function<void(bool)> &next);
    void showWaiting();
    void stopWaiting();

    QWebEngineView *m_view = nullptr;
    // All must live until the engine has finished with them.
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<RelayPrinter> m_relay;
    std::unique_ptr<QWebEngineView> m_selectionView;
    QPointer<QProgressDialog> m_waiting;
    QPointer<QPushButton> m_cancel;
    int m_asking = 0;
    bool m_inDialog = false;
    bool m_painting = false;
};

#endif // PRINTHANDLER_H
