#pragma once
// What a TIFF file's pages would take once decoded, read from its directories alone, so that a
// file declaring more than memory can hold is refused before the image library reads it.
#include <QByteArray>
#include <QSize>
#include <QVector>

namespace tiffbudget {

struct Frame {
    QSize size;
    int samplesPerPixel = 1;
    int bitsPerSample = 1;
};

struct Survey {
    bool valid = false;      // a TIFF header and a first directory that can be read
    QVector<Frame> frames;   // in file order, as far as the directory chain could be followed
};

// Follows the chain of image directories (classic and BigTIFF, either byte order) and stops at
// a directory outside the file or one seen before. Frames beyond maxFrames are not listed.
Survey survey(const QByteArray &data, int maxFrames);

// Bytes the loader holds for this frame once decoded: one bit per pixel for a bilevel frame,
// one byte for grey, three for colour, in rows aligned as the picture keeps them.
qint64 decodedBytes(const Frame &frame);

} // namespace tiffbudget
