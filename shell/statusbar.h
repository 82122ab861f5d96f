#ifndef STATUSBAR_H
#define STATUSBAR_H

#include <QStatusBar>

class QLabel;
class StatusBar;

class StatusPanel
{
public:
    explicit StatusPanel(StatusBar &bar) : m_bar(bar) { }
    QString Text() const;
    void setText(const QString &text);

private:
    StatusBar &m_bar;
};

// The faith bar: one panel, item 1, whose text may be set while the bar is hidden. A text too
// long for the bar is shown shortened, and whole in the bar's tool tip.
class StatusBar : public QStatusBar
{
    Q_OBJECT

public:
    static constexpr int minimumPixels = 8;

    explicit StatusBar(QWidget *parent = nullptr);

    // Item 1 only; any other index fails.
    StatusPanel &Panels(qint16 index);

    // Chooses the largest font, up to the window's, at which each of the texts shows whole on a
    // bar of this size.
    void fitTexts(const QStringList &texts, const QSize &size);
    // The panel's text as it is shown, shortened with an ellipsis where it does not fit.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class StatusPanel;
    void setPanelText(const QString &text);
    void showPanelText();
    bool fits(const QString &text) const;

    QLabel *m_label = nullptr;
    QString m_text;
    StatusPanel m_panel;
};

#endif // STATUSBAR_H
