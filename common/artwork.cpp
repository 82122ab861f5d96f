/*
 * Loads a picture drawn at one, two and three times its natural size and hands out pixmaps, icons
 * and cursors at the size and device pixel ratio asked for. pixmap picks a drawing through
 * zoomFor, and drawing steps down to a smaller file when a larger one is missing. The drawing is
 * then scaled to the exact device pixels, and the last result is cached. ArtworkIconEngine lets a
 * QIcon ask one Artwork for every size and mode, with the style greying or tinting it.
 */
#include "artwork.h"

#include <QApplication>
#include <QBitmap>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace {

class ArtworkIconEngine : public QIconEngine
{
public:
    explicit ArtworkIconEngine(const Artwork &art)
        : m_art(art)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect.topLeft(), styled(m_art.pixmap(rect.size(), ratio), mode));
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        QSize natural = m_art.size();
        // Only a size smaller than the natural one shrinks the result; a larger one gets the
        // natural size.
        if (natural.width() > size.width() || natural.height() > size.height())
            natural.scale(size, Qt::KeepAspectRatio);
        return natural;
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        return styled(m_art.pixmap(size, 1.0), mode);
    }

    // The size comes in device pixels.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        // Dividing by the scale gives the size in logical pixels: 48x48 device pixels at scale 2
        // asks for a 24x24 picture.
        return styled(m_art.pixmap((QSizeF(size) / scale).toSize(), scale), mode);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {m_art.size()}; }
    bool isNull() override { return m_art.size().isEmpty(); }
    QIconEngine *clone() const override { return new ArtworkIconEngine(m_art); }

private:
    // Greyed when disabled, tinted when selected, as the style does it for any icon.
    static QPixmap styled(const QPixmap &pixmap, QIcon::Mode mode)
    {
        // Normal mode and null pixmaps pass unchanged, and without a QApplication there is no
        // style to ask.
        if (mode == QIcon::Normal || pixmap.isNull() || !qobject_cast<QApplication *>(qApp))
            return pixmap;
        QStyleOption option;
        option.palette = QApplication::palette();
        QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        return generated.isNull() ? pixmap : generated;
    }

    Artwork m_art;
};

} // namespace

Artwork::Artwork(const QString &path, std::optional<QColor> maskColour)
    : m_path(path)
    , m_maskColour(maskColour)
{
}

QString Artwork::pathAt(const QString &path, int zoom)
{
    if (zoom == 1)
        return path;
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype at = dot > path.lastIndexOf(u'/') ? dot : path.size();
    return path.left(at) + QStringLiteral("@%1x").arg(zoom) + path.mid(at);
}

// Rounds the scale up and keeps it within 1 to largestZoom: 1.5 gives 2, 2.005 gives 2, 3.4 gives
// 3.
int Artwork::zoomFor(qreal scale)
{
    // A scale worked out from rounded sizes may miss a whole number by a little.
    return std::clamp(int(std::ceil(scale - 0.01)), 1, largestZoom);
}

QSize Artwork::size() const
{
    // The size is read once and kept; when the header does not tell it, the whole image is
    // decoded.
    if (!m_size.isValid()) {
        QImageReader reader(m_path);
        m_size = reader.size();
        if (!m_size.isValid())
            m_size = reader.read().size();
    }
    return m_size;
}

QPixmap Artwork::pixmap(qreal ratio) const
{
    return pixmap(size(), ratio);
}

QPixmap Artwork::pixmap(const QSize &size, qreal ratio) const
{
    const QSize natural = this->size();
    if (natural.isEmpty() || size.isEmpty() || ratio <= 0)
        return {};
    QSize shown = natural;
    if (shown.width() > size.width() || shown.height() > size.height())
        shown.scale(size, Qt::KeepAspectRatio);
    // The cache is matched on shown size and ratio alone, since path and mask never change for one
    // Artwork.
    if (!m_last.isNull() && shown == m_lastSize && ratio == m_lastRatio)
        return m_last;

    // Example: a 32x32 picture at ratio 1.5 needs 48x48 device pixels, a scale of 1.5, so the @2x
    // drawing of 64x64 is loaded and smoothed down to 48x48.
    const QSize devicePixels = (QSizeF(shown) * ratio).toSize().expandedTo(QSize(1, 1));
    const qreal scale = std::max(qreal(devicePixels.width()) / natural.width(),
                                 qreal(devicePixels.height()) / natural.height());
    QPixmap art = drawing(zoomFor(scale));
    if (!art.isNull() && art.size() != devicePixels)
        art = art.scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    art.setDevicePixelRatio(ratio);
    m_last = art;
    m_lastSize = shown;
    m_lastRatio = ratio;
    return art;
}

QIcon Artwork::icon() const
{
    return QIcon(new ArtworkIconEngine(*this));
}

QCursor Artwork::cursor(const QPoint &hotSpot, qreal ratio) const
{
    const QPixmap art = pixmap(ratio);
    if (art.isNull())
        return QCursor(Qt::PointingHandCursor);
    // The X11 pointer of the toolkit takes the hot spot in the pixmap's own pixels, whatever its
    // ratio.
    const QPoint spot = (QPointF(hotSpot) * ratio).toPoint();
    return QCursor(art, spot.x(), spot.y());
}

QPixmap Artwork::drawing(int zoom) const
{
    QPixmap art(pathAt(m_path, zoom));
    // A larger drawing that is missing: the next smaller one will do.
    if (art.isNull() && zoom > 1)
        return drawing(zoom - 1);
    if (!art.isNull() && m_maskColour)
        art.setMask(art.createMaskFromColor(*m_maskColour, Qt::MaskInColor));
    return art;
}
