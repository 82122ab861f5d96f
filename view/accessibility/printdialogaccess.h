#ifndef PRINTDIALOGACCESS_H
#define PRINTDIALOGACCESS_H

class QPrintDialog;
class QPrintPreviewDialog;

// The toolkit's print dialogs as a screen reader meets them. As they come, the preview's
// controls have no names and its toolbar is out of reach of Tab, and the print dialog's list of
// printers is read without the printer chosen.
namespace PrintDialogAccess {
// Before the dialog is shown.
void fit(QPrintDialog *dialog);
// Before the dialog is shown; adds a Close button to the preview's toolbar.
void fit(QPrintPreviewDialog *dialog);
}

#endif // PRINTDIALOGACCESS_H
