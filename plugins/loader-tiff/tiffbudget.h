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
    int compression = 1; // the TIFF code: 1 none, 5 LZW, 8 Deflate...
};

struct Survey {
    bool valid = false;      // a TIFF header and a first directory that can be read
    QVector<Frame> frames;   // in file order, as far as the directory chain could be followed
};

// Follows the chain of image directories (classic and BigTIFF, either byte order) and stops at
// a directory outside the file or one seen before. Frames beyond maxFrames are not listed.
Survey survey(const QByteArray &data, int maxFrames);

// The bytes of the frame's samples as the file codes them, each row whole.
qint64 sampleBytes(const Frame &frame);

// The most bytes of samples one stored byte can give under a compression; 0 where it sets no
// useful bound (CCITT, JPEG, JBIG and newer codings).
qint64 greatestRatio(int compression);

// Bytes the loader holds for this frame once decoded: one bit per pixel for a bilevel frame,
// one byte for grey, three for colour, in rows aligned as the picture keeps them.
qint64 decodedBytes(const Frame &frame);

} // namespace tiffbudget
