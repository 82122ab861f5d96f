#ifndef STEADYACTIVATION_H
#define STEADYACTIVATION_H

#include <QObject>

class QWidget;

// Keeps a window's activation, as assistive technology is told of it, to real changes. The
// toolkit tells of the window as activated once more whenever the keyboard goes to one of its
// menus and comes back from it, as the window's focus events come and go: a screen reader then
// names the window again, over whatever else is being said. Its activation and deactivation
// themselves are told as they happen.
class SteadyActivation : public QObject
{
    Q_OBJECT

public:
    explicit SteadyActivation(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window = nullptr;
    // Active, as last told.
    bool m_told = false;
};

#endif // STEADYACTIVATION_H
