#ifndef TOOLBARBUTTON_H
#define TOOLBARBUTTON_H

#include <QMetaType>
#include <QString>

// What a click hands to the handler: its own copy of the clicked button, so the index reads
// the same however often it is read, even after the window that held the toolbar has closed.
class ToolbarButton
{
public:
    explicit ToolbarButton(qint16 index = 0) : m_index(index) { }
    qint16 Index() const { return m_index; }

private:
    qint16 m_index;
};

// A row of the button table: the toolbar shows it, the commands give it its meaning.
struct ToolbarEntry
{
    enum Style { PushButton = 0, Separator = 3 };

    Style style = PushButton;
    QString caption;
    int picture = 0; // in the image list, from 1; none for a separator
};

Q_DECLARE_METATYPE(ToolbarButton)

#endif // TOOLBARBUTTON_H
