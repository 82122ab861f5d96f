/*
 * Switches the toolbar and the faith bar on and off from their menu items. Each item's mark is
 * read as the bar's current state, then the mark, the bar's visibility and, for the toolbar, the
 * view's place are set. Each change runs as its own tolerant step, so a failing step leaves the
 * others done.
 */
#include "viewtoggles.h"

#include "menuitem.h"

#include "common/guard.h"
#include "view/documentview.h"

#include <QWidget>

ViewToggles::ViewToggles(MenuItem &toolbarItem, MenuItem &faithBarItem, QWidget &toolbar, QWidget &faithBar,
                         DocumentView &view, QObject *parent)
    : QObject(parent)
    , m_toolbarItem(toolbarItem)
    , m_faithBarItem(faithBarItem)
    , m_toolbar(toolbar)
    , m_faithBar(faithBar)
    , m_view(view)
{
}

void ViewToggles::mnuViewtoolbar_Click()
{
    DocumentView &view = m_view;
    // A set mark means the toolbar is shown now, so this branch hides it and moves the view's top
    // to 100; the other branch moves it back to 700.
    if (m_toolbarItem.Checked()) {
        tolerant({
                [&] { m_toolbarItem.setChecked(false); },
                [&] { m_toolbar.setVisible(false); },
                [&] { view.setTop(100); },
                [&] { view.setHeight(view.Height() + 500.0f); },
        });
        return;
    }
    tolerant({
            [&] { m_toolbarItem.setChecked(true); },
            [&] { m_toolbar.setVisible(true); },
            [&] { view.setTop(700); },
    });
}

void ViewToggles::mnuViewStatusBar_Click()
{
    if (m_faithBarItem.Checked()) {
        tolerant({
                [&] { m_faithBarItem.setChecked(false); },
                [&] { m_faithBar.setVisible(false); },
        });
        return;
    }
    tolerant({
            [&] { m_faithBarItem.setChecked(true); },
            [&] { m_faithBar.setVisible(true); },
    });
}
