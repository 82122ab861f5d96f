/*
 * Turns file-name bytes into a QString and back without loss. decode takes each well-formed UTF-8
 * sequence as its character and maps every other byte to U+DC00 plus its value. encode turns the
 * text back into UTF-8, except for those lone surrogates, which become their single byte again.
 */
#include "localfilename.h"

namespace {

constexpr char16_t escapeBase = 0xDC00;

// The length of the well-formed UTF-8 sequence at `at` and its code point, or 0.
int sequenceAt(const QByteArray &bytes, qsizetype at, char32_t &codePoint)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t minimum = 0;
    // Lead bytes C0, C1 and F5 to FF, and continuation bytes met on their own, start no valid
    // sequence.
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, encoded surrogates and values past Unicode are no valid UTF-8.
    if (codePoint < minimum || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

QString LocalFileName::decode(const QByteArray &bytes)
{
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t codePoint = 0;
        const int length = sequenceAt(bytes, at, codePoint);
        if (length == 0) {
            // A stray byte 0xE9 becomes U+DCE9, and decoding goes on at the next byte.
            name.append(QChar(char16_t(escapeBase + static_cast<unsigned char>(bytes.at(at)))));
            ++at;
            continue;
        }
        const char32_t one[] = {codePoint};
        name.append(QString::fromUcs4(one, 1));
        at += length;
    }
    return name;
}

QByteArray LocalFileName::encode(const QString &name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype from = 0;
    for (qsizetype at = 0; at < name.size(); ++at) {
        const char16_t unit = name.at(at).unicode();
        const bool pairedLow = at > 0 && name.at(at - 1).isHighSurrogate();
        // Only U+DC80 to U+DCFF are escapes, since bytes below 0x80 always decode as themselves;
        // one that follows a high surrogate is the low half of a pair.
        if (unit >= escapeBase + 0x80 && unit <= escapeBase + 0xFF && !pairedLow) {
            // Text between escapes is converted in whole runs, so surrogate pairs reach toUtf8
            // intact.
            bytes += name.mid(from, at - from).toUtf8();
            bytes += char(unit - escapeBase);
            from = at + 1;
        }
    }
    bytes += name.mid(from).toUtf8();
    return bytes;
}
