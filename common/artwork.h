#ifndef ARTWORK_H
#define ARTWORK_H

#include <QColor>
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

// A picture that resources/generate.py draws at its natural size and at two and three times
// that size (name.ext, name@2x.ext, name@3x.ext). A screen with more than one device pixel to
// a pixel is given the drawing made for its ratio or, between two, the next larger drawing
// scaled down: never a smaller one scaled up. At ratio 1 the picture is the natural drawing,
// untouched.
class Artwork
{
public:
    static constexpr int largestZoom = 3;

    // maskColour: pixels of exactly this colour are transparent, in every drawing.
    explicit Artwork(const QString &path, std::optional<QColor> maskColour = {});

    // Where the drawing at `zoom` times the natural size is stored.
    static QString pathAt(const QString &path, int zoom);
    // The drawing whose device pixels serve `devicePixels` with the fewest, and at least as
    // many as asked for where a drawing has that many.
    static int zoomFor(qreal devicePixels);

    // The natural size, in device-independent pixels; empty for a missing picture.
    QSize size() const;
    // The picture at its natural size for a screen of that ratio.
    QPixmap pixmap(qreal ratio) const;
    // The picture shown at another size, never larger than its natural one.
    QPixmap pixmap(const QSize &size, qreal ratio) const;
    // Paints the drawing that fits the device painted on.
    QIcon icon() const;
    // A mouse pointer; the hot spot is given in pixels of the natural size, the pointer's own
    // in the drawing's pixels.
    QCursor cursor(const QPoint &hotSpot, qreal ratio) const;

private:
    QPixmap drawing(int zoom) const;

    QString m_path;
    std::optional<QColor> m_maskColour;
    mutable QSize m_size;
    // The last picture asked for: the splash asks again at each paint.
    mutable QPixmap m_last;
    mutable QSize m_lastSize;
    mutable qreal m_lastRatio = 0;
};

#endif // ARTWORK_H
