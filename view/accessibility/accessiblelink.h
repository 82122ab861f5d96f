#ifndef ACCESSIBLELINK_H
#define ACCESSIBLELINK_H

#include <QAccessibleWidget>
#include <QPointer>
#include <QTextEdit>

#include <functional>

// A link inside a text widget as assistive technology meets it when the keyboard chooses it:
// a link with its text for a name, focused, that can be followed. Qt's text widgets tell a
// screen reader of no links in their text, so a chosen link would be read as plain text.
// It stands for `marker`, an empty child of the text widget over the link: a screen reader
// takes an object that its parent does not count among its children for one already gone.
class AccessibleLink : public QAccessibleWidget
{
public:
    // start and end: where the link's text lies in the widget's document.
    AccessibleLink(QWidget *marker, QTextEdit *text, int start, int end, std::function<void()> follow);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QPointer<QTextEdit> m_text;
    int m_start = 0;
    int m_end = 0;
    std::function<void()> m_follow;
};

#endif // ACCESSIBLELINK_H
