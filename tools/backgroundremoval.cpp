/*
 * Picks a picture's border colour, expands a colour into a set of exact ARGB values, and clears
 * the alpha of pixels found in that set. removalSet builds the set from candidateColors and a
 * Quality; a caller builds it once and passes it to clearRow for each row. No state is kept
 * between calls. alphaFromBlue stands apart from this path.
 */
#include "tools/backgroundremoval.h"

#include <QHash>
#include <algorithm>

namespace background {

Quality qualityAt(int index)
{
    switch (index) {
    case 0:
        // Each step spans 21 values per channel, so up to 32 * 9261 = 296352 candidates before
        // repeats are dropped.
        return {32, 10};
    case 1:
        return {16, 5};
    case 2:
        return {8, 2};
    default:
        // Zero steps give no candidates, so removalSet then holds the base colour alone.
        return {0, 0};
    }
}

QColor dominantBorderColor(const QImage &picture)
{
    if (picture.isNull())
        return Qt::white;
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return Qt::white;
    const int w = image.width();
    const int h = image.height();
    QHash<QRgb, int> counts;
    auto count = [&](int x, int y) {
        // The bounds test lets pictures smaller than the 5-pixel band through without reading
        // outside them.
        if (x >= 0 && x < w && y >= 0 && y < h)
            ++counts[reinterpret_cast<const QRgb *>(image.constScanLine(y))[x]];
    };
    for (int x = 0; x < w; ++x) {
        for (int i = 0; i < 5; ++i) {
            count(x, i);
            count(x, h - 1 - i);
        }
    }
    if (h > 10) {
        // The rows above and below are already counted in full, so the sides skip them: with h =
        // 20 only rows 5 to 14 are left.
        for (int y = 5; y <= h - 6; ++y) {
            for (int i = 0; i < 5; ++i) {
                count(i, y);
                count(w - 1 - i, y);
            }
        }
    }
    if (counts.isEmpty())
        return Qt::white;
    QRgb best = 0;
    int bestCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // QHash has no fixed iteration order; the tie rule makes the result repeatable.
        if (it.value() > bestCount || (it.value() == bestCount && it.key() < best)) {
            best = it.key();
            bestCount = it.value();
        }
    }
    QColor color = QColor::fromRgba(best);
    color.setAlpha(255);
    return color;
}

QVector<QRgb> candidateColors(const QColor &base, Quality quality)
{
    QVector<QRgb> list;
    QSet<QRgb> seen;
    const int alpha = base.alpha();
    for (int i = 0; i < quality.steps; ++i) {
        // i stays below steps, so 1.2 is never reached: with 8 steps the factors run from 0.8 to
        // 1.15. A red of 200 starts at 160.
        const double factor = 0.8 + 0.4 * i / quality.steps;
        const int r = std::min(255, int(base.red() * factor));
        const int g = std::min(255, int(base.green() * factor));
        const int b = std::min(255, int(base.blue() * factor));
        for (int dr = -quality.spread; dr <= quality.spread; ++dr) {
            for (int dg = -quality.spread; dg <= quality.spread; ++dg) {
                for (int db = -quality.spread; db <= quality.spread; ++db) {
                    const QRgb value = qRgba(std::clamp(r + dr, 0, 255), std::clamp(g + dg, 0, 255),
                                             std::clamp(b + db, 0, 255), alpha);
                    // Neighbouring steps overlap and clamping folds values together, so repeats
                    // are common.
                    if (!seen.contains(value)) {
                        seen.insert(value);
                        list.append(value);
                    }
                }
            }
        }
    }
    return list;
}

QSet<QRgb> removalSet(const QColor &base, Quality quality)
{
    const QVector<QRgb> candidates = candidateColors(base, quality);
    QSet<QRgb> set(candidates.cbegin(), candidates.cend());
    // Truncation and coarse steps can miss the base itself, so it is added explicitly.
    set.insert(base.rgba());
    return set;
}

void clearRow(QImage &image, int y, const QSet<QRgb> &colors)
{
    // scanLine detaches shared pixel data, so other copies of the image stay unchanged.
    QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
    const int w = image.width();
    // Backgrounds come in runs of one colour: remember the last answer.
    QRgb last = 0;
    bool lastMatches = false;
    bool haveLast = false;
    for (int x = 0; x < w; ++x) {
        const QRgb pixel = row[x];
        if (qAlpha(pixel) == 0)
            continue;
        if (!haveLast || pixel != last) {
            last = pixel;
            lastMatches = colors.contains(pixel);
            haveLast = true;
        }
        if (lastMatches)
            row[x] = pixel & 0x00ffffffu;
    }
}

QImage alphaFromBlue(const QImage &picture)
{
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), qBlue(row[x]));
    }
    return image;
}

} // namespace background
