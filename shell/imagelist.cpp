#include "imagelist.h"

#include "common/artwork.h"

ImageList::ImageList(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("ImageList1"));
    // The pictures are drawn on the mask colour; whatever shows it is transparent.
    const QColor mask(192, 192, 192);
    // Each picture is drawn at 32 x 32 pixels and at two and three times that, for screens
    // with more device pixels: the icon paints the drawing that suits the screen.
    for (int number = 1; number <= 9; ++number)
        m_pictures.append(Artwork(QStringLiteral(":/toolbar/picture%1.ico").arg(number), mask).icon());
}

QIcon ImageList::picture(int number) const
{
    if (number < 1 || number > count())
        return {};
    return m_pictures.at(number - 1);
}
