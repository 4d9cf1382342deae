#pragma once
// Making a picture's background transparent: the colour to remove (the dominant colour of the
// picture's border, or one the user picks), the family of near colours a quality admits, and
// the pass over the pixels. The pass costs one hash lookup per pixel, whatever the quality.
#include <QColor>
#include <QImage>
#include <QSet>
#include <QVector>

namespace background {

struct Quality {
    int steps;
    int spread;
};

// "Excellent", "Good", "Average", "Bad" by their index in that order; anything else is "Bad".
Quality qualityAt(int index);

// The most frequent colour of a band 5 pixels wide along the edges, made opaque; white for a
// null picture. Of equally frequent colours the smallest ARGB value wins.
QColor dominantBorderColor(const QImage &image);

// The candidate colours of a base colour, in order and without repeats: the base scaled by
// 0.8 to 1.2 in `steps` steps, each widened by +-spread on red, green and blue.
QVector<QRgb> candidateColors(const QColor &base, Quality quality);

// What the pass removes: the candidates and the base colour itself.
QSet<QRgb> removalSet(const QColor &base, Quality quality);

// Clears the alpha of every pixel of row y that is not transparent and whose ARGB value is in
// the set; red, green and blue stay. The image must be Format_ARGB32.
void clearRow(QImage &image, int y, const QSet<QRgb> &colors);

// An ARGB32 copy of the image whose every pixel takes its blue component as its alpha.
QImage alphaFromBlue(const QImage &image);

} // namespace background
