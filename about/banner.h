#ifndef BANNER_H
#define BANNER_H

#include <QLabel>

// The About box's banner picture, which opens the maker's web site when clicked. Assistive
// technology meets it as a button named after what it does and can press it.
class Banner : public QLabel
{
    Q_OBJECT

public:
    explicit Banner(QWidget *parent = nullptr);

    void click();

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

#endif // BANNER_H
