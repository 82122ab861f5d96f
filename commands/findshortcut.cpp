#include "findshortcut.h"

#include "findcommand.h"

#include "view/documentview.h"

#include <QApplication>

FindShortcut::FindShortcut(DocumentView &view, QWidget *window)
    : QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), window)
    , m_view(&view)
{
    setObjectName(QStringLiteral("findShortcut"));
    setContext(Qt::WindowShortcut);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { followFocus(now); });
    connect(this, &QShortcut::activated, this, &FindShortcut::find);
    followFocus(QApplication::focusWidget());
}

void FindShortcut::followFocus(QWidget *focus)
{
    setEnabled(m_view && focus != m_view && !m_view->isAncestorOf(focus));
}

void FindShortcut::find()
{
    // The keystroke that Find sends goes to the view; if the view could not take the focus it
    // must not come back here.
    setEnabled(false);
    if (auto *view = qobject_cast<DocumentView *>(m_view.data()))
        findInView(*view);
    followFocus(QApplication::focusWidget());
}
