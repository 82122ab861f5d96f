#ifndef PRINTEDPAGES_H
#define PRINTEDPAGES_H

#include <QDir>
#include <QImage>
#include <QMarginsF>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

// Printed pages looked at as a reader sees them: where the ink lies on each sheet.
namespace PrintedPages {

// What is drawn on one sheet, in millimetres.
struct Ink
{
    // From each edge of the sheet to the nearest ink.
    QMarginsF margins;
    // The blank bands at least 2.5 mm high between the first ink and the last, as distances
    // from the top of the sheet: the space between paragraphs, which moves when a line breaks
    // elsewhere. The space between the lines of a paragraph is too thin to tell apart: one
    // line's descenders may touch the next one's capitals.
    QList<std::pair<qreal, qreal>> blankBands;
};

// Pale ink included: the preview washes out what is drawn in the margins.
inline bool isInk(QRgb pixel)
{
    return qGray(pixel) < 235;
}

// `sheet` is the part of `image` that shows the paper, `width` the paper's width in millimetres.
// Nothing when the sheet is blank.
inline std::optional<Ink> inkOn(const QImage &image, const QRect &sheet, qreal width)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const qreal millimetresPerPixel = width / sheet.width();
    int left = sheet.right() + 1, right = sheet.left() - 1, top = -1, bottom = -1;
    Ink ink;
    for (int y = sheet.top(); y <= sheet.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        bool inked = false;
        for (int x = sheet.left(); x <= sheet.right(); ++x) {
            if (isInk(line[x])) {
                inked = true;
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
        if (!inked)
            continue;
        if (bottom >= 0 && (y - bottom - 1) * millimetresPerPixel >= 2.5)
            ink.blankBands.append({ (bottom + 1 - sheet.top()) * millimetresPerPixel, (y - sheet.top()) * millimetresPerPixel });
        if (top < 0)
            top = y;
        bottom = y;
    }
    if (top < 0)
        return std::nullopt;
    ink.margins = QMarginsF((left - sheet.left()) * millimetresPerPixel, (top - sheet.top()) * millimetresPerPixel,
                            (sheet.right() - right) * millimetresPerPixel,
                            (sheet.bottom() - bottom) * millimetresPerPixel);
    return ink;
}

// The sheets of a PDF file drawn at `dotsPerInch` by poppler's pdftoppm; none when it fails.
inline QList<QImage> renderPdf(const QString &path, int dotsPerInch)
{
    QTemporaryDir dir;
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), { QStringLiteral("-r"), QString::number(dotsPerInch),
                                               QStringLiteral("-png"), path, dir.filePath(QStringLiteral("page")) });
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return {};
    QList<QImage> pages;
    QStringList files = QDir(dir.path()).entryList({ QStringLiteral("page*.png") }, QDir::Files, QDir::Name);
    // page-1.png ... page-10.png: sorted by number, not by name.
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const QString &file : files)
        pages.append(QImage(dir.filePath(file)));
    return pages;
}

// The ink on every sheet of a PDF file; a blank sheet counts as ink at its very edges, which
// no check of margins lets pass.
inline QList<Ink> inkInPdf(const QString &path, int dotsPerInch = 144)
{
    QList<Ink> pages;
    for (const QImage &page : renderPdf(path, dotsPerInch))
        pages.append(inkOn(page, page.rect(), page.width() * 25.4 / dotsPerInch).value_or(Ink{}));
    return pages;
}

// The word boxes of each page of a PDF file as `pdftotext -bbox` finds them: the margins
// around the text, in millimetres.
inline QList<QMarginsF> textMarginsInPdf(const QString &path)
{
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), path, QStringLiteral("-") });
    if (!extract.waitForFinished(60000) || extract.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(extract.readAllStandardOutput());
    const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    const QRegularExpression word(QStringLiteral(
            "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">"));
    const qreal millimetresPerPoint = 25.4 / 72;
    QList<QMarginsF> margins;
    for (const QString &pageText : html.split(QStringLiteral("</page>"))) {
        const auto size = page.match(pageText);
        if (!size.hasMatch())
            continue;
        const qreal width = size.captured(1).toDouble(), height = size.captured(2).toDouble();
        qreal left = width, top = height, right = 0, bottom = 0;
        for (auto it = word.globalMatch(pageText); it.hasNext();) {
            const auto box = it.next();
            left = qMin(left, box.captured(1).toDouble());
            top = qMin(top, box.captured(2).toDouble());
            right = qMax(right, box.captured(3).toDouble());
            bottom = qMax(bottom, box.captured(4).toDouble());
        }
        margins.append(QMarginsF(left, top, width - right, height - bottom) * millimetresPerPoint);
    }
    return margins;
}

} // namespace PrintedPages

#endif // PRINTEDPAGES_H
