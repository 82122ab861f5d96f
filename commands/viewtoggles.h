#ifndef VIEWTOGGLES_H
#define VIEWTOGGLES_H

#include <QObject>

class DocumentView;
class MenuItem;
class QWidget;

// View > Toolbar and View > Faith Bar: the check mark is the state.
class ViewToggles : public QObject
{
    Q_OBJECT

public:
    ViewToggles(MenuItem &toolbarItem, MenuItem &faithBarItem, QWidget &toolbar, QWidget &faithBar,
                DocumentView &view, QObject *parent = nullptr);

    void mnuViewtoolbar_Click();
    void mnuViewStatusBar_Click();

private:
    MenuItem &m_toolbarItem;
    MenuItem &m_faithBarItem;
    QWidget &m_toolbar;
    QWidget &m_faithBar;
    DocumentView &m_view;
};

#endif // VIEWTOGGLES_H
