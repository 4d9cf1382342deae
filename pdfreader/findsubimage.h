#pragma once
// Finds a picture inside another at one of the scales 0.5 to 1.9.
#include <QImage>
#include <QtGlobal>

// One tile of the search: the part is looked for at every place whose top-left corner lies in
// the tile and whose copy fits within right and bottom (exclusive).
struct SearchParams {
    QImage image;
    QImage part; // already scaled
    double scale = 1.0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// x in the low 32 bits and y in the high 32 bits of where part, scaled, lies in image;
// -1 with scale -1.0 when it is nowhere.
qint64 findSubImage(const QImage &image, const QImage &part, double &scale);
