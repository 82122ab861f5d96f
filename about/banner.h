#ifndef BANNER_H
#define BANNER_H

#include "common/artwork.h"

#include <QLabel>

// The About box's banner picture, which opens the maker's web site when clicked, with the
// pointing hand over it. Assistive technology meets it as a button named after what it does
// and can press it.
class Banner : public QLabel
{
    Q_OBJECT

public:
    explicit Banner(QWidget *parent = nullptr);

    void click();

Q_SIGNALS:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The drawings that suit the screen the box is on.
    void showArtwork();

    Artwork m_picture{QStringLiteral(":/banner.gif")};
    Artwork m_pointer{QStringLiteral(":/hand.ico")};
};

#endif // BANNER_H
