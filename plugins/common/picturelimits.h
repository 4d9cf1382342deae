#pragma once
// How large a picture made from outside data may be. Files are untrusted: a few bytes can
// declare a picture of gigabytes, so the declared size is checked before anything decodes it,
// and page pictures are drawn within a pixel budget. The program and the plug-ins share these.
#include <QCoreApplication>
#include <QImage>
#include <QIODevice>
#include <QImageReader>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace picturelimits {

// One decoded picture: at most this many pixels (some 400 MB at 32 bits; a 600-dpi A3 scan is
// about 70 million) and this long a side.
constexpr int kMaxSide = 32768;
constexpr qint64 kMaxPixels = Q_INT64_C(100) * 1000 * 1000;

// A page's picture is drawn with at most this many pixels, keeping the page's proportions.
constexpr double kMaxPagePixels = 20e6;

// The page budget in force: kMaxPagePixels unless a process asks for smaller pictures, as the
// fuzz drivers do to read many inputs a second. Process-wide; read by drawing threads.
inline std::atomic<double> &pagePixelBudgetValue()
{
    static std::atomic<double> value{kMaxPagePixels};
    return value;
}
inline double pagePixelBudget()
{
    return pagePixelBudgetValue();
}
inline void setPagePixelBudget(double pixels)
{
    pagePixelBudgetValue() = std::isfinite(pixels) ? std::clamp(pixels, 1.0, kMaxPagePixels) : kMaxPagePixels;
}

// All pictures of one multi-page file held at once, with what the decoder holds while it
// reads the largest, in bytes: the program with such a file stays under a gigabyte.
constexpr qint64 kMaxDocumentBytes = Q_INT64_C(768) * 1024 * 1024;

inline bool sizeAllowed(const QSize &size)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= kMaxSide && size.height() <= kMaxSide
           && qint64(size.width()) * size.height() <= kMaxPixels;
}

// Whether a picture placed by the matrix m (a, b, c, d, e, f: the unit square to device pixels)
// covers an extent a renderer could hold: a renderer scales the whole picture to that extent
// before it clips, so a matrix of enormous scale or skew would take minutes and gigabytes.
inline bool placedSizeAllowed(const double *m)
{
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(m[i]))
            return false;
    const double width = std::max(std::fabs(m[0]), std::fabs(m[1]));
    const double height = std::max(std::fabs(m[2]), std::fabs(m[3]));
    return width <= kMaxSide && height <= kMaxSide && width * height <= double(kMaxPixels);
}

// The pixel size of a page picture of width x height pixels brought within the page budget,
// proportions kept, each side at least one pixel; empty for a size that is not finite or not
// positive.
inline QSize pageSizeWithinBudget(double width, double height)
{
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1)
        return QSize();
    const double budget = pagePixelBudget();
    const double pixels = width * height;
    if (pixels > budget) {
        const double scale = std::sqrt(budget / pixels);
        width *= scale;
        height *= scale;
    }
    // A side that would shrink below one pixel stays at one; the other keeps the budget.
    if (width < 1) {
        width = 1;
        height = qMin(height, budget);
    }
    if (height < 1) {
        height = 1;
        width = qMin(width, budget);
    }
    return QSize(int(width), int(height));
}

// An ancillary PNG chunk longer than this is not believed: libpng allocates a chunk whole
// before reading it, so a few bytes could otherwise ask for a gigabyte.
constexpr qint64 kMaxPngChunkBytes = Q_INT64_C(64) * 1024 * 1024;

// Why the PNG on the device must not be decoded (a chunk declaring more than the data holds or
// more than an ancillary chunk may), or empty. The device's position is kept; a device that
// cannot seek, or data that is not PNG, is left to the decoder.
inline QString pngChunkError(QIODevice *device)
{
    if (!device || device->isSequential() || !device->isReadable())
        return QString();
    const qint64 kept = device->pos();
    const qint64 size = device->size();
    QString why;
    char header[8];
    if (device->seek(0) && device->read(header, 8) == 8 && memcmp(header, "\x89PNG\r\n\x1a\n", 8) == 0) {
        qint64 at = 8;
        while (at + 8 <= size && device->seek(at) && device->read(header, 8) == 8) {
            const qint64 length = qFromBigEndian<quint32>(header);
            const QByteArray type(header + 4, 4);
            if (type == "IEND")
                break;
            // Image data is read in pieces: a short last piece is only a truncated file.
            if (type == "IDAT" && length > size - at - 12)
                break;
            if (length > size - at - 12 || (type.at(0) >= 'a' && length > kMaxPngChunkBytes)) {
                why = QCoreApplication::translate("picturelimits", "the picture is damaged (a chunk declares %1 bytes)")
                          .arg(length);
                break;
            }
            at += 12 + length;
        }
    }
    device->seek(kept);
    return why;
}

// Reads the picture when the size its header declares is within the limits; otherwise, or when
// it does not decode, a null picture and why (when asked). *refused says whether it was turned
// away by the limits rather than failing to decode.
inline QImage readWithinLimits(QImageReader &reader, QString *why = nullptr, bool *refused = nullptr)
{
    if (refused)
        *refused = false;
    const QSize size = reader.size();
    if (!size.isValid() || !sizeAllowed(size)) {
        if (refused)
            *refused = size.isValid();
        if (why) {
            *why = size.isValid() ? QCoreApplication::translate("picturelimits", "the picture is too large (%1 x %2 pixels)")
                                        .arg(size.width())
                                        .arg(size.height())
                                  : reader.errorString();
        }
        return QImage();
    }
    const QString damaged = pngChunkError(reader.device());
    if (!damaged.isEmpty()) {
        if (refused)
            *refused = true;
        if (why)
            *why = damaged;
        return QImage();
    }
    const QImage image = reader.read();
    if (image.isNull() && why)
        *why = reader.errorString();
    return image;
}

} // namespace picturelimits
