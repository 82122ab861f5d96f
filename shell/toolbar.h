#ifndef TOOLBAR_H
#define TOOLBAR_H

#include "common/toolbarbutton.h"

#include <QList>
#include <QString>
#include <QWidget>

class ImageList;
class QToolBar;
class QToolButton;

class Toolbar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumCaptionPixels = 8;

    Toolbar(const ImageList &images, const QList<ToolbarEntry> &buttons, QWidget *parent = nullptr);

    int buttonCount() const { return int(m_buttons.size()); }
    // The push button at a 1-based index, separators counted; null for a separator.
    QToolButton *button(int index) const;
    ToolbarEntry entry(int index) const { return m_entries.value(index - 1); }
    // Makes pictures and captions fit within a toolbar of at most this height.
    void fitHeight(int pixels);
    QSize sizeHint() const override;

Q_SIGNALS:
    void ButtonClick(ToolbarButton button);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolBar *m_bar = nullptr;
    QList<ToolbarEntry> m_entries;
    QList<QToolButton *> m_buttons;
};

#endif // TOOLBAR_H
