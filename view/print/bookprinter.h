#ifndef BOOKPRINTER_H
#define BOOKPRINTER_H

#include <QObject>

class BookView;
class QPrinter;

// Printing and print preview of the book's page, through the toolkit's own dialogs, in the
// book's own colours and the view's text size. The paper, the preview and a PDF file get the
// same pages: the page is laid out once for the paper's printable area, whatever the device's
// resolution, with the margins the reader sets in the dialogs (10 mm at least to begin with).
class BookPrinter : public QObject
{
    Q_OBJECT

public:
    explicit BookPrinter(BookView *view, QObject *parent = nullptr);

    // False when the user cancels, or when there is no printer to print to without asking.
    bool print(bool promptUser);
    bool printPreview();
    // A dialog of either is open.
    bool isBusy() const { return m_inDialog; }

Q_SIGNALS:
    // The end of a job started by print(), once the output is complete.
    void printingFinished(bool success);

private:
    bool paint(QPrinter *printer, bool selectionOnly);

    BookView *m_view = nullptr;
    bool m_inDialog = false;
};

#endif // BOOKPRINTER_H
