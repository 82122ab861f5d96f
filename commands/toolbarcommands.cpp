#include "toolbarcommands.h"

#include "findcommand.h"

#include "about/aboutbox.h"
#include "common/guard.h"
#include "common/makeraddress.h"
#include "view/documentview.h"
#include "view/book/startpage.h"

ToolbarCommands::ToolbarCommands(const CommandTargets &targets, QObject *parent)
    : QObject(parent)
    , m_targets(targets)
{
}

QList<ToolbarEntry> ToolbarCommands::buttonTable()
{
    QList<ToolbarEntry> table(TableSize, ToolbarEntry{ToolbarEntry::Separator, {}, 0});
    const auto place = [&table](ButtonIndex index, const QString &caption, int picture) {
        table[index - 1] = ToolbarEntry{ToolbarEntry::PushButton, caption, picture};
    };
    place(BackButton, tr("Back"), 3);
    place(ForwardButton, tr("Forward"), 4);
    place(StartPageButton, tr("Start Page"), 2);
    place(PrintButton, tr("Print"), 6);
    place(FindButton, tr("Find"), 5);
    place(AboutButton, tr("About"), 7);
    place(MoreFreeEBooksButton, tr("More Free E-Books"), 9);
    place(ExitButton, tr("Exit"), 8);
    return table;
}

// Every click goes through all eight tests in this order. Exit closes the window only when
// control is back in the event loop, so the tests after it still find their objects; they
// compare the button's index and touch nothing else.
void ToolbarCommands::Toolbar1_ButtonClick(ToolbarButton button)
{
    DocumentView &view = m_targets.view;
    tolerant({
            [&] { if (button.Index() == BackButton) view.GoBack(); },
            [&] { if (button.Index() == ForwardButton) view.GoForward(); },
            [&] {
                if (button.Index() == StartPageButton) {
                    QString address = StartPage::address(m_targets.executablePath());
                    view.Navigate(address);
                }
            },
            [&] { if (button.Index() == AboutButton) m_targets.aboutBox.show(); },
            [&] { if (button.Index() == ExitButton) m_targets.closeWindow(); },
            [&] { if (button.Index() == MoreFreeEBooksButton) view.Navigate2(QString::fromLatin1(MakerAddress)); },
            [&] { if (button.Index() == PrintButton) view.ExecWB(DocumentView::Print, DocumentView::PromptUser); },
            [&] { if (button.Index() == FindButton) findInView(view); },
    });
}
