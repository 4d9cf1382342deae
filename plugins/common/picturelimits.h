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

// Qt's GIF reader spends some tens of nanoseconds on every pixel of its canvas, however little
// of it the images cover: a GIF canvas has a budget of its own, that reads in seconds.
constexpr qint64 kMaxGifPixels = Q_INT64_C(16) * 1000 * 1000;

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

// The canvas a GIF decoder allocates, read from the header: Qt's reader makes one picture of
// the logical screen however small the images in it are, and a side of 0 takes the first
// image's right or bottom edge. Invalid for data that is not GIF; 0 x 0 when no image of some
// area follows the header (Qt makes no picture of it, or spends its time on an empty one).
// byName: the reader takes the data as GIF whatever it starts with (Qt picks its GIF reader
// by a file's suffix without looking). The device's position is kept.
inline QSize gifCanvasSize(QIODevice *device, bool byName = false)
{
    if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly)) || !device->isReadable()
        || device->isSequential())
        return QSize();
    const qint64 kept = device->pos();
    const auto le16 = [](const char *p) { return int(qFromLittleEndian<quint16>(p)); };
    QSize canvas;
    char head[13];
    const bool read = device->seek(0) && device->read(head, 13) == 13;
    if (read && (byName || memcmp(head, "GIF8", 4) == 0)) {
        canvas = QSize(0, 0);
        // Past the global colour table, extensions up to the first image descriptor.
        qint64 at = 13 + ((head[10] & 0x80) ? 3 << ((head[10] & 7) + 1) : 0);
        char block[8];
        while (device->seek(at) && device->read(block, 1) == 1) {
            if (block[0] == 0x2c) {
                if (device->read(block, 8) == 8 && le16(block + 4) > 0 && le16(block + 6) > 0) {
                    canvas.setWidth(le16(head + 6) > 0 ? le16(head + 6) : le16(block) + le16(block + 4));
                    canvas.setHeight(le16(head + 8) > 0 ? le16(head + 8) : le16(block + 2) + le16(block + 6));
                }
                break;
            }
            if (block[0] != 0x21 || device->read(block, 1) != 1)
                break;
            // An extension: its label, then data blocks, each led by its length, up to an empty one.
            at += 2;
            unsigned char length = 0;
            while (device->seek(at) && device->read(reinterpret_cast<char *>(&length), 1) == 1 && length != 0)
                at += 1 + length;
            if (length != 0)
                break;
            ++at;
        }
    } else if (!read && byName) {
        canvas = QSize(0, 0);
    }
    device->seek(kept);
    return canvas;
}

// Whether the reader decodes its data as GIF: by the signature, or by a file's suffix.
inline bool readsAsGif(QImageReader &reader, QSize *canvas)
{
    const QString suffix = reader.fileName().section(QLatin1Char('.'), -1);
    const bool byName = !reader.fileName().isEmpty() && suffix.compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0;
    *canvas = gifCanvasSize(reader.device(), byName);
    return canvas->isValid();
}

// The size of the picture the reader's decoder will allocate, from the header alone; invalid
// when the header tells none, and for a GIF without an image or beyond its budget. A GIF is
// never handed to Qt for its size: Qt walks the whole file for it and reports the first
// image, not the canvas it allocates.
inline QSize declaredSize(QImageReader &reader)
{
    QSize canvas;
    if (readsAsGif(reader, &canvas))
        return canvas.isEmpty() || qint64(canvas.width()) * canvas.height() > kMaxGifPixels ? QSize() : canvas;
    return reader.size();
}

// Reads the picture when the size its header declares is within the limits; otherwise, or when
// it does not decode, a null picture and why (when asked). *refused says whether it was turned
// away by the limits rather than failing to decode.
inline QImage readWithinLimits(QImageReader &reader, QString *why = nullptr, bool *refused = nullptr)
{
    if (refused)
        *refused = false;
    QSize canvas;
    const bool gif = readsAsGif(reader, &canvas);
    const QSize size = gif ? canvas : reader.size();
    if (!size.isValid() || size.isEmpty() || !sizeAllowed(size)
        || (gif && qint64(size.width()) * size.height() > kMaxGifPixels)) {
        if (refused)
            *refused = size.isValid();
        if (why) {
            if (size.isEmpty() && gif)
                *why = QCoreApplication::translate("picturelimits", "the picture is damaged (it declares no size)");
            else if (size.isValid())
                *why = QCoreApplication::translate("picturelimits", "the picture is too large (%1 x %2 pixels)")
                           .arg(size.width())
                           .arg(size.height());
            else
                *why = reader.errorString();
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
