#pragma once
// The outline of a bitmap's set pixels, for writing a bitmap glyph as a glyph of outlines.
#include <QByteArray>
#include <QPolygon>
#include <QVector>

// Closed polygons along the edges of the set pixels (one byte a pixel, row by row, nonzero for
// set), with corners in pixel coordinates (x right, y down, 0 to width and height): clockwise
// on screen around each filled region and the other way round its holes, so that the nonzero
// rule fills exactly the set pixels. Pixels that touch only at a corner get outlines of their
// own. Only corners are kept, not the points between them.
QVector<QPolygon> bitmapOutline(const QByteArray &bits, int width, int height);
