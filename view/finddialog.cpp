/*
 * Drives a FindTarget from a small dialog, showing the "N of M" status for the current match.
 * Typing or toggling match case searches from where the reader is, while the buttons, Shift+Return
 * and the find keys step to the next or previous match. Every search takes a new id, and hiding
 * takes one too, so only the newest answer is shown and none arrives once the dialog has closed.
 * m_fresh turns the first search after showing or emptying the text into a search from the top.
 * Each answer updates the status and, where the match's place is known, moves the dialog off it.
 */
#include "finddialog.h"

#include "common/screenkeeper.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

FindDialog::FindDialog(FindTarget *target, QWidget *parent)
    : QDialog(parent)
    , m_target(target)
{
    setWindowTitle(tr("Find"));

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("findText"));
    m_text->setClearButtonEnabled(true);
    auto *textLabel = new QLabel(tr("Fi&nd what:"), this);
    textLabel->setBuddy(m_text);

    m_matchCase = new QCheckBox(tr("Match &case"), this);
    m_matchCase->setObjectName(QStringLiteral("matchCase"));

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("findStatus"));
    // The minimum width keeps the layout steady as the count changes, up to four-digit counts.
    m_status->setMinimumWidth(m_status->fontMetrics().horizontalAdvance(QStringLiteral("0000 of 0000")));

    auto *buttons = new QDialogButtonBox(Qt::Vertical, this);
    m_next = buttons->addButton(tr("Find &Next"), QDialogButtonBox::ActionRole);
    m_next->setObjectName(QStringLiteral("findNext"));
    m_next->setDefault(true);
    m_previous = buttons->addButton(tr("Find &Previous"), QDialogButtonBox::ActionRole);
    m_previous->setObjectName(QStringLiteral("findPrevious"));
    buttons->addButton(QDialogButtonBox::Close);
    // Clicking a button leaves the focus in the text field, so that Return keeps finding
    // the next match, as in a browser's find bar.
    for (QAbstractButton *button : buttons->buttons()) {
        button->setFocusPolicy(Qt::TabFocus);
        // Only Find Next stays auto-default, so Return in the text field never presses Previous or
        // Close.
        if (auto *push = qobject_cast<QPushButton *>(button); push && push != m_next)
            push->setAutoDefault(false);
    }

    auto *grid = new QGridLayout(this);
    grid->addWidget(textLabel, 0, 0);
    grid->addWidget(m_text, 0, 1, 1, 2);
    grid->addWidget(m_matchCase, 1, 1);
    grid->addWidget(m_status, 1, 2, Qt::AlignRight);
    // The buttons span all three rows of the last column; row 2 stretches, so the text and options
    // rows stay at the top.
    grid->addWidget(buttons, 0, 3, 3, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);

    connect(m_next, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(m_previous, &QPushButton::clicked, this, &FindDialog::findPrevious);
    connect(buttons, &QDialogButtonBox::rejected, this, &FindDialog::reject);
    // Searching while typing, from the start, as a browser's find bar does.
    connect(m_text, &QLineEdit::textChanged, this, [this] { search(FindTarget::Here); });
    connect(m_matchCase, &QCheckBox::toggled, this, [this] { search(FindTarget::Here); });
    // Return goes to the default button (Find Next); Shift+Return and F3 as in browsers.
    auto *previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Return), this);
    connect(previous, &QShortcut::activated, this, &FindDialog::findPrevious);
    auto *nextKey = new QShortcut(QKeySequence::FindNext, this);
    connect(nextKey, &QShortcut::activated, this, &FindDialog::findNext);
    auto *previousKey = new QShortcut(QKeySequence::FindPrevious, this);
    connect(previousKey, &QShortcut::activated, this, &FindDialog::findPrevious);

    // The extra 120 pixels give the text field room for longer searches than the size hint allows.
    resize(sizeHint().width() + 120, sizeHint().height());
}

void FindDialog::findNext()
{
    search(FindTarget::Next);
}

void FindDialog::findPrevious()
{
    search(FindTarget::Previous);
}

void FindDialog::searchAgain()
{
    // A hidden dialog has no highlights to renew; showEvent searches again when it shows.
    if (!isVisible())
        return;
    m_fresh = true;
    search(FindTarget::FromTop);
}

QString FindDialog::status() const
{
    return m_status->text();
}

void FindDialog::showEvent(QShowEvent *event)
{
    if (!m_placed) {
        m_placed = true;
        placeBesideView();
    }
    QDialog::showEvent(event);
    m_text->setFocus(Qt::ActiveWindowFocusReason);
    m_text->selectAll();
    // The highlights went when the dialog closed; bring them back for the text it kept.
    m_fresh = true;
    if (!m_text->text().isEmpty())
        search(FindTarget::FromTop);
}

void FindDialog::hideEvent(QHideEvent *event)
{
    // A new id here drops any answer still coming from a running search once the dialog is hidden.
    ++m_searchId;
    m_target->clearFind();
    clearResult();
    QDialog::hideEvent(event);
}

void FindDialog::search(FindTarget::Step step)
{
    // The id is taken before the empty check, so an answer for text that has since been erased is
    // ignored too.
    const quint64 id = ++m_searchId;
    const QString text = m_text->text();
    if (text.isEmpty()) {
        m_fresh = true;
        m_target->clearFind();
        clearResult();
        return;
    }
    // The first keystroke after showing or emptying starts from the top, not from where an earlier
    // search left off.
    if (m_fresh && step == FindTarget::Here)
        step = FindTarget::FromTop;
    m_fresh = false;
    // FindTarget may call back later or never, so the callback checks both that the dialog still
    // exists and that its id is still the newest.
    QPointer<FindDialog> self(this);
    m_target->find(text, step, m_matchCase->isChecked(), [self, id](const FindTarget::Result &result) {
        if (self && self->m_searchId == id)
            self->showResult(result);
    });
}

void FindDialog::showResult(const FindTarget::Result &result)
{
    // A count of zero or less means not found, and the text field turns pink.
    if (result.count <= 0) {
        m_status->setText(tr("Not found"));
        setNotFound(true);
        return;
    }
    // With active 3 and count 12 this reads "3 of 12".
    m_status->setText(tr("%1 of %2").arg(result.active).arg(result.count));
    setNotFound(false);
    // Without a match rectangle the dialog stays where it is and matchShown is not emitted.
    if (result.match.isEmpty())
        return;
    moveAwayFrom(result.match);
    Q_EMIT matchShown(result.match);
}

void FindDialog::clearResult()
{
    m_status->clear();
    setNotFound(false);
}

void FindDialog::setNotFound(bool notFound)
{
    m_notFound = notFound;
    // The dialog's own palette is the base, so clearing the not-found state restores the normal
    // colours.
    QPalette palette = this->palette();
    // The pink with a dark text of its own: a dark desktop theme's text is light.
    if (notFound) {
        palette.setColor(QPalette::Base, QColor(255, 204, 204));
        palette.setColor(QPalette::Text, QColor(0, 0, 0));
    }
    m_text->setPalette(palette);
}

// Where the engine is likely to put matches: the view's middle. The dialog goes beside the
// main window where the screen has room, else into a corner of the view.
void FindDialog::placeBesideView()
{
    const QWidget *view = m_target->findArea();
    if (!view)
        return;
    const QRect outer = view->window()->frameGeometry();
    const QRect viewRect(view->mapToGlobal(QPoint(0, 0)), view->size());
    const QRect area = ScreenKeeper::availableArea(view->window());
    const QSize size = frameGeometry().size();
    constexpr int gap = 8;
    // In order of preference: right of the main window, below it, left of it, then above it, each
    // lined up with the view's top or right edge and kept 8 pixels away.
    const QRect candidates[] = {
        QRect(QPoint(outer.right() + 1 + gap, viewRect.top()), size),
        QRect(QPoint(viewRect.right() - size.width(), outer.bottom() + 1 + gap), size),
        QRect(QPoint(outer.left() - gap - size.width(), viewRect.top()), size),
        QRect(QPoint(viewRect.right() - size.width(), outer.top() - gap - size.height()), size),
    };
    // If no candidate fits on the screen, the dialog goes inside the view's top-right corner, 8
    // pixels in.
    QRect place(QPoint(viewRect.right() - gap - size.width(), viewRect.top() + gap), size);
    for (const QRect &candidate : candidates) {
        if (area.contains(candidate)) {
            place = candidate;
            break;
        }
    }
    move(place.topLeft());
    ScreenKeeper::moveInside(this);
}

// Above or below the match, whichever the screen has room for, else beside it.
void FindDialog::moveAwayFrom(const QRect &match)
{
    const QRect frame = frameGeometry();
    // If the dialog does not cover the match, it stays where it is.
    if (!frame.intersects(match))
        return;
    constexpr int gap = 16;
    const QRect area = ScreenKeeper::availableArea(this);
    // In order of preference: below, above, right of and left of the match; with the match's
    // bottom at 500, the first puts the dialog's top at 516.
    const QRect candidates[] = {
        frame.translated(0, match.bottom() + gap - frame.top()),
        frame.translated(0, match.top() - gap - frame.bottom()),
        frame.translated(match.right() + gap - frame.left(), 0),
        frame.translated(match.left() - gap - frame.right(), 0),
    };
    for (const QRect &candidate : candidates) {
        if (area.contains(candidate)) {
            move(candidate.topLeft());
            return;
        }
    }
    // If none of them fits on the screen, the dialog goes below the match and is then pushed back
    // onto the screen.
    move(candidates[0].topLeft());
    ScreenKeeper::moveInside(this);
}
