#include "printdialogaccess.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PrintDialogAccess", text);
}

// On this desktop a combo box's name is its current text and what it is for comes from a label
// that names it as its buddy; the preview's zoom has none on the screen.
void nameByLabel(QComboBox *choice, const QString &text)
{
    auto *label = new QLabel(text, choice->parentWidget());
    label->setBuddy(choice);
    label->hide();
}

// A screen reader reads a combo box by its label alone: the choice made goes in its description.
void describeChoice(QComboBox *choice)
{
    const auto describe = [choice] { choice->setAccessibleDescription(choice->currentText()); };
    describe();
    QObject::connect(choice, &QComboBox::currentTextChanged, choice, describe);
}

} // namespace

void PrintDialogAccess::fit(QPrintDialog *dialog)
{
    const QList<QComboBox *> choices = dialog->findChildren<QComboBox *>();
    for (QComboBox *choice : choices) {
        if (!choice->isEditable())
            describeChoice(choice);
    }
}

void PrintDialogAccess::fit(QPrintPreviewDialog *dialog)
{
    // The caption goes on with the page's title, "untitled" for the book.
    dialog->setAccessibleName(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"));
    auto *toolbar = dialog->findChild<QToolBar *>();
    auto *preview = dialog->findChild<QPrintPreviewWidget *>();
    if (!toolbar || !preview)
        return;
    toolbar->addSeparator();
    QAction *close = toolbar->addAction(dialog->style()->standardIcon(QStyle::SP_DialogCloseButton), tr("Close"));
    close->setObjectName(QStringLiteral("closePreview"));
    QObject::connect(close, &QAction::triggered, dialog, &QDialog::reject);

    // Tab goes along the toolbar as it is shown, then to the pages.
    QList<QWidget *> stops;
    const QList<QAction *> actions = toolbar->actions();
    for (QAction *action : actions) {
        QWidget *shown = toolbar->widgetForAction(action);
        if (auto *button = qobject_cast<QToolButton *>(shown)) {
            button->setFocusPolicy(Qt::TabFocus);
            stops.append(button);
        } else if (auto *zoom = qobject_cast<QComboBox *>(shown)) {
            nameByLabel(zoom, tr("Zoom"));
            stops.append(zoom);
        } else if (auto *page = shown ? shown->findChild<QLineEdit *>() : nullptr) {
            page->setAccessibleName(tr("Page"));
            // The count stands beside the number, in a label the screen reader does not connect.
            QObject::connect(preview, &QPrintPreviewWidget::previewChanged, page, [page, preview] {
                const int count = preview->pageCount();
                page->setAccessibleDescription(count == 1 ? tr("of 1 page") : tr("of %1 pages").arg(count));
            });
            stops.append(page);
        }
    }
    if (auto *pages = preview->findChild<QGraphicsView *>()) {
        pages->setAccessibleName(tr("Pages"));
        stops.append(pages);
    }
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}
