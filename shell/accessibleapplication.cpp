/*
 * Lists the application's accessible children afresh on each call, from the visible top-level
 * windows. childCount, indexOfChild and child each rebuild that list, so they agree as long as the
 * windows do not change between calls.
 */
#include "accessibleapplication.h"

#include <QGuiApplication>
#include <QWindow>

namespace {

QObjectList shownWindows()
{
    QObjectList shown;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        // Popups and desktop windows are left out, as are windows whose accessible root has no
        // object.
        if (!window->isVisible() || window->type() == Qt::Popup || window->type() == Qt::Desktop)
            continue;
        if (QAccessibleInterface *root = window->accessibleRoot(); root && root->object())
            shown.append(root->object());
    }
    return shown;
}

QAccessibleInterface *accessibleApplication(const QString &, QObject *object)
{
    // The factory answers only for the application object; for any other object it returns null.
    return object && object == QCoreApplication::instance() ? new AccessibleApplication : nullptr;
}

} // namespace

void AccessibleApplication::install()
{
    QAccessible::installFactory(accessibleApplication);
}

int AccessibleApplication::childCount() const
{
    return int(shownWindows().size());
}

int AccessibleApplication::indexOfChild(const QAccessibleInterface *child) const
{
    return child ? int(shownWindows().indexOf(child->object())) : -1;
}

QAccessibleInterface *AccessibleApplication::child(int index) const
{
    const QObjectList windows = shownWindows();
    // An index outside the list gives null.
    return index >= 0 && index < windows.size() ? QAccessible::queryAccessibleInterface(windows.at(index)) : nullptr;
}
