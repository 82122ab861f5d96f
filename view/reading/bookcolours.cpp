/*
 * Gives each scheme's fixed colours and keeps the chosen scheme.
 */
#include "bookcolours.h"

BookColours::Colours BookColours::colours(Scheme scheme)
{
    switch (scheme) {
    case Sepia:
        // Sepia leaves both selection colours invalid.
        return {QColor(0xf4ecd8), QColor(0x433422), QColor(0x7b3a0e), QColor(0x6a3a6e), {}, {}};
    case Night:
        return {QColor(0x181818), QColor(0xe6e1d6), QColor(0x9cc2ff), QColor(0xcfb3f7), QColor(0x34507e),
                QColor(0xffffff)};
    case Book:
        break;
    }
    return {};
}

void BookColours::setScheme(Scheme scheme)
{
    m_scheme = scheme;
    // Emitted on every call, even when the scheme is unchanged.
    Q_EMIT schemeChanged(scheme);
}
