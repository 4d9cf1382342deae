#include "pdfreader/bitmapoutline.h"

#include <vector>

namespace {

// Directions on screen, y down; turning right is the next one.
enum Direction { East, South, West, North };
constexpr int kDx[] = {1, 0, -1, 0};
constexpr int kDy[] = {0, 1, 0, -1};

} // namespace

QVector<QPolygon> bitmapOutline(const QByteArray &bits, int width, int height)
{
    QVector<QPolygon> outline;
    if (width <= 0 || height <= 0 || bits.size() < qint64(width) * height)
        return outline;
    auto set = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && bits.at(y * width + x) != 0;
    };
    // The edges leaving each pixel corner, a bit per direction: each edge has its set pixel on
    // its right.
    const int columns = width + 1;
    std::vector<unsigned char> out(size_t(columns) * size_t(height + 1), 0);
    auto corner = [columns](int x, int y) { return size_t(y) * size_t(columns) + size_t(x); };
    int edges = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!set(x, y))
                continue;
            if (!set(x, y - 1))
                out[corner(x, y)] |= 1 << East, ++edges;
            if (!set(x + 1, y))
                out[corner(x + 1, y)] |= 1 << South, ++edges;
            if (!set(x, y + 1))
                out[corner(x + 1, y + 1)] |= 1 << West, ++edges;
            if (!set(x - 1, y))
                out[corner(x, y + 1)] |= 1 << North, ++edges;
        }
    }
    for (int y = 0; y <= height && edges > 0; ++y) {
        for (int x = 0; x <= width && edges > 0; ++x) {
            while (out[corner(x, y)]) {
                QPolygon polygon;
                int cx = x, cy = y;
                int direction = -1;
                // Round the region until the start has no edge left; where two edges leave a
                // corner (pixels touching diagonally), the right turn keeps the regions apart.
                for (;;) {
                    const unsigned char leaving = out[corner(cx, cy)];
                    if (!leaving)
                        break;
                    int next = -1;
                    if (direction >= 0 && (leaving & (1 << ((direction + 1) % 4))))
                        next = (direction + 1) % 4;
                    else if (direction >= 0 && (leaving & (1 << direction)))
                        next = direction;
                    else
                        for (int d = 0; d < 4 && next < 0; ++d)
                            if (leaving & (1 << d))
                                next = d;
                    if (next != direction)
                        polygon.append(QPoint(cx, cy));
                    out[corner(cx, cy)] &= ~(1 << next);
                    --edges;
                    cx += kDx[next];
                    cy += kDy[next];
                    direction = next;
                }
                // The corner the walk began on is a corner only where the last edge turns into the first.
                if (polygon.size() > 1 && polygon.size() % 2 == 1)
                    polygon.removeFirst();
                if (polygon.size() >= 4)
                    outline.append(polygon);
            }
        }
    }
    return outline;
}
