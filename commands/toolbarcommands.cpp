#include "toolbarcommands.h"

#include "findcommand.h"

#include "about/aboutbox.h"
#include "common/guard.h"
#include "common/makeraddress.h"
#include "view/documentview.h"
#include "view/startpage.h"

ToolbarCommands::ToolbarCommands(const CommandTargets &targets, QObject *parent)
    : QObject(parent)
    , m_targets(targets)
{
}

QList<ToolbarEntry> ToolbarCommands::buttonTable()
{
    const auto push = [](const QString &caption, int picture) {
        return ToolbarEntry{ToolbarEntry::PushButton, caption, picture};
    };
    const ToolbarEntry separator{ToolbarEntry::Separator, {}, 0};
    return {
        push(tr("Back"), 3),
        push(tr("Forward"), 4),
        push(tr("Start Page"), 2),
        separator,
        separator,
        push(tr("Print"), 6),
        separator,
        push(tr("Find"), 5),
        separator,
        push(tr("About"), 7),
        separator,
        push(tr("More Free E-Books"), 9),
        separator,
        push(tr("Exit"), 8),
    };
}

// Every click goes through all eight tests in this order. Exit closes the window only when
// control is back in the event loop, so the tests after it still find their objects; they
// compare the button's index and touch nothing else.
void ToolbarCommands::Toolbar1_ButtonClick(ToolbarButton button)
{
    DocumentView &view = m_targets.view;
    tolerant({
            [&] { if (button.Index() == 1) view.GoBack(); },
            [&] { if (button.Index() == 2) view.GoForward(); },
            [&] {
                if (button.Index() == 3) {
                    QString address = StartPage::address(m_targets.executablePath());
                    view.Navigate(address);
                }
            },
            [&] { if (button.Index() == 10) m_targets.aboutBox.show(); },
            [&] { if (button.Index() == 14) m_targets.closeWindow(); },
            [&] { if (button.Index() == 12) view.Navigate2(QString::fromLatin1(MakerAddress)); },
            [&] { if (button.Index() == 6) view.ExecWB(DocumentView::Print, DocumentView::PromptUser); },
            [&] { if (button.Index() == 8) findInView(view); },
    });
}
