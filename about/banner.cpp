#include "banner.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

namespace {

// The top of the pointing finger, where the pointer clicks, in pixels of the hand's natural size.
constexpr QPoint handHotSpot(11, 0);

class AccessibleBanner : public QAccessibleWidget
{
public:
    explicit AccessibleBanner(Banner *banner)
        : QAccessibleWidget(banner, QAccessible::Button)
    {
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            static_cast<Banner *>(widget())->click();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *accessibleBanner(const QString &, QObject *object)
{
    auto *banner = qobject_cast<Banner *>(object);
    return banner ? new AccessibleBanner(banner) : nullptr;
}

} // namespace

Banner::Banner(QWidget *parent)
    : QLabel(parent)
{
    QAccessible::installFactory(accessibleBanner);
    setAccessibleName(tr("Open the maker's web site"));
    showArtwork();
}

void Banner::showArtwork()
{
    setPixmap(m_picture.pixmap(devicePixelRatio()));
    setCursor(m_pointer.cursor(handHotSpot, devicePixelRatio()));
}

bool Banner::event(QEvent *event)
{
    if (event->type() == QEvent::ScreenChangeInternal)
        showArtwork();
    return QLabel::event(event);
}

void Banner::click()
{
    Q_EMIT clicked();
}

// A click is a left-button release over the picture; the press went to the picture too, as
// the widget under the pointer at the press receives the release.
void Banner::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
    QLabel::mouseReleaseEvent(event);
}
