#ifndef FINDSHORTCUT_H
#define FINDSHORTCUT_H

#include <QPointer>
#include <QShortcut>

class DocumentView;

// Ctrl+F anywhere in the window runs Find, as the menu and the toolbar do. While the focus is
// in the view this shortcut stands aside and the view's own Ctrl+F answers: two shortcuts on
// one key would block each other.
class FindShortcut : public QShortcut
{
    Q_OBJECT

public:
    FindShortcut(DocumentView &view, QWidget *window);

private:
    void followFocus(QWidget *focus);
    void find();

    // Held as a widget: the focus leaves the view while the view is being destroyed, when it
    // is a DocumentView no longer.
    QPointer<QWidget> m_view;
};

#endif // FINDSHORTCUT_H
