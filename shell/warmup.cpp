#include "warmup.h"

#include "form1layout.h"

#include "common/twips.h"
#include "view/webbrowser.h"

#include <QAccessible>

namespace {

// Met while it waited as a window of its own, the view and what it holds would go on being
// told of as they were then, outside every window of the program: a screen reader would not
// find the window they stand in. Forgotten, they are met anew where they now stand.
void forgetAccessibility(QWidget *view)
{
    QList<QWidget *> widgets = view->findChildren<QWidget *>();
    widgets.prepend(view);
    for (QWidget *widget : std::as_const(widgets)) {
        if (QAccessibleInterface *met = QAccessible::queryAccessibleInterface(widget))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(met));
    }
}

} // namespace

WarmUp::WarmUp(QObject *parent)
    : QObject(parent)
{
}

WarmUp::~WarmUp()
{
    delete m_view;
}

void WarmUp::start(const QString &address)
{
    if (m_view || m_taken)
        return;
    m_address = address;
    m_view = new WebBrowser;
    QString navigated = address;
    m_view->Navigate(navigated);
    // Shown but never mapped: the book is laid out and painted at the view's first size, with
    // nothing of it on the screen beside the splash.
    m_view->setAttribute(Qt::WA_DontShowOnScreen);
    m_view->resize(Twips::toPixels(Form1Layout::viewWidth), Twips::toPixels(Form1Layout::viewHeight));
    m_view->show();
}

DocumentView *WarmUp::takeView(QWidget *parent)
{
    if (!m_view || m_taken)
        return nullptr;
    m_taken = true;
    WebBrowser *view = m_view;
    m_view.clear();
    view->hide();
    view->setAttribute(Qt::WA_DontShowOnScreen, false);
    view->setParent(parent);
    forgetAccessibility(view);
    view->show();
    return view;
}

bool WarmUp::handedOver(const QString &address) const
{
    return m_taken && address == m_address;
}
