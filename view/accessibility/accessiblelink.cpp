/*
 * Answers assistive technology for one link over a text widget. Its name is read from the document
 * between the stored offsets. It counts as focused only while the text has the focus and the
 * marker shows, and its one press action calls the follow callback.
 */
#include "accessiblelink.h"

#include <QTextCursor>

AccessibleLink::AccessibleLink(QWidget *marker, QTextEdit *text, int start, int end, std::function<void()> follow)
    : QAccessibleWidget(marker, QAccessible::Link)
    , m_text(text)
    , m_start(start)
    , m_end(end)
    , m_follow(std::move(follow))
{
}

QString AccessibleLink::text(QAccessible::Text t) const
{
    // The text widget is held by a weak pointer: once it is gone, the name is empty.
    if (t != QAccessible::Name || !m_text)
        return {};
    QTextCursor link(m_text->document());
    link.setPosition(m_start);
    link.setPosition(m_end, QTextCursor::KeepAnchor);
    return link.selectedText().simplified();
}

QAccessible::State AccessibleLink::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.focusable = true;
    state.focused = m_text && m_text->hasFocus() && widget()->isVisible();
    state.linked = true;
    return state;
}

QStringList AccessibleLink::actionNames() const
{
    return {pressAction()};
}

void AccessibleLink::doAction(const QString &actionName)
{
    if (actionName == pressAction() && m_text)
        m_follow();
}

QStringList AccessibleLink::keyBindingsForAction(const QString &actionName) const
{
    return actionName == pressAction() ? QStringList{QStringLiteral("Return")} : QStringList{};
}
