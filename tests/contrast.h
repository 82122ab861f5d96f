#ifndef CONTRAST_H
#define CONTRAST_H

#include <QColor>
#include <QPalette>

#include <cmath>

// Contrast of two colours as the web's accessibility guidelines reckon it: 1 (none) to 21
// (black on white); a text needs at least 4.5 against what it stands on.
namespace Contrast {

constexpr double minimum = 4.5;

inline double luminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

inline double ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A desktop's light theme, and a dark one such as Adwaita-dark through Qt's gtk3 theme: light
// texts on dark faces, every role set.
inline QPalette lightDesktop()
{
    return QPalette(QColor(239, 239, 239), QColor(239, 239, 239));
}

inline QPalette darkDesktop()
{
    QPalette palette(QColor(53, 53, 53), QColor(53, 53, 53));
    const QColor text(238, 238, 236);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    palette.setColor(QPalette::Base, QColor(45, 45, 45));
    return palette;
}

} // namespace Contrast

#endif // CONTRAST_H
