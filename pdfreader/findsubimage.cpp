/*
 * Looks for an exact pixel copy of one picture in another, trying fifteen scales from 0.5 upwards
 * in steps of 0.1. For each scale that fits, findSubImage cuts the picture into sixteen tiles and
 * has searchTile scan them concurrently, waiting for all of them before it reads the answers. The
 * first scale with a match ends the search, so a smaller match wins over a larger one.
 */
#include "pdfreader/findsubimage.h"

#include <QVector>
#include <QtConcurrent/QtConcurrentMap>

#include <cstring>

namespace {

qint64 searchTile(const SearchParams &p)
{
    const int w = p.part.width();
    const int h = p.part.height();
    // Four bytes a pixel holds because findSubImage converts both pictures to ARGB32 first; alpha
    // is compared too.
    const size_t rowBytes = size_t(w) * 4;
    for (int y = p.top; y <= p.bottom - h; ++y) {
        for (int x = p.left; x <= p.right - w; ++x) {
            bool same = true;
            for (int j = 0; same && j < h; ++j) {
                const uchar *a = p.image.constScanLine(y + j) + size_t(x) * 4;
                same = std::memcmp(a, p.part.constScanLine(j), rowBytes) == 0;
            }
            // Neither coordinate is negative, so no packed place equals -1: x 3 and y 2 give 2 ×
            // 2^32 + 3 = 8589934595.
            if (same)
                return qint64(x) | (qint64(y) << 32);
        }
    }
    return -1;
}

} // namespace

qint64 findSubImage(const QImage &image, const QImage &part, double &scale)
{
    scale = -1.0;
    if (image.isNull() || part.isNull())
        return -1;
    // One pixel format for both, so a row compares as bytes.
    const QImage haystack = image.convertToFormat(QImage::Format_ARGB32);
    const QImage needle = part.convertToFormat(QImage::Format_ARGB32);
    const int W = haystack.width();
    const int H = haystack.height();
    const int tileW = W / 4;
    const int tileH = H / 4;
    for (int step = 0; step < 15; ++step) {
        const double s = 0.5 + step / 10.0;
        // A small epsilon keeps 0.7 × 10 from truncating to 6.
        const int sw = int(needle.width() * s + 1e-9);
        const int sh = int(needle.height() * s + 1e-9);
        // Skips rather than stops, since a later scale may fit: a part one pixel wide rounds down
        // to 0 until scale 1.0.
        if (sw < 1 || sh < 1 || sw > W || sh > H)
            continue;
        const QImage scaled = (sw == needle.width() && sh == needle.height())
            ? needle
            : needle.scaled(sw, sh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_ARGB32);
        // Tiles overlap by the scaled part's size, so a part across a tile border is found too;
        // the last row and column reach the picture's edge.
        QVector<SearchParams> tiles;
        tiles.reserve(16);
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                SearchParams p;
                p.image = haystack;
                p.part = scaled;
                p.scale = s;
                p.left = column * tileW;
                p.top = row * tileH;
                // With W 100 and sw 10, the first tile ends at 35, so x runs from 0 to 25, where
                // the second tile begins.
                p.right = column == 3 ? W : std::min(W, (column + 1) * tileW + sw);
                p.bottom = row == 3 ? H : std::min(H, (row + 1) * tileH + sh);
                tiles.append(p);
            }
        }
        // Results keep the order of the tiles, not of finishing, so the same input gives the same
        // place.
        const QVector<qint64> found = QtConcurrent::blockingMapped<QVector<qint64>>(tiles, searchTile);
        for (qint64 answer : found) {
            if (answer != -1) {
                scale = s;
                return answer;
            }
        }
    }
    return -1;
}
