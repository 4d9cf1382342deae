#pragma once
// How large a picture made from outside data may be. Files are untrusted: a few bytes can
// declare a picture of gigabytes, so the declared size is checked before anything decodes it,
// and page pictures are drawn within a pixel budget. The program and the plug-ins share these.
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <cmath>

namespace picturelimits {

// One decoded picture: at most this many pixels (some 400 MB at 32 bits; a 600-dpi A3 scan is
// about 70 million) and this long a side.
constexpr int kMaxSide = 32768;
constexpr qint64 kMaxPixels = Q_INT64_C(100) * 1000 * 1000;

// A page's picture is drawn with at most this many pixels, keeping the page's proportions.
constexpr double kMaxPagePixels = 20e6;

// All pictures of one multi-page file held at once, in bytes.
constexpr qint64 kMaxDocumentBytes = Q_INT64_C(2) * 1024 * 1024 * 1024;

inline bool sizeAllowed(const QSize &size)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= kMaxSide && size.height() <= kMaxSide
           && qint64(size.width()) * size.height() <= kMaxPixels;
}

// The pixel size of a page picture of width x height pixels brought within the page budget,
// proportions kept, each side at least one pixel; empty for a size that is not finite or not
// positive.
inline QSize pageSizeWithinBudget(double width, double height)
{
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1)
        return QSize();
    const double pixels = width * height;
    if (pixels > kMaxPagePixels) {
        const double scale = std::sqrt(kMaxPagePixels / pixels);
        width *= scale;
        height *= scale;
    }
    // A side that would shrink below one pixel stays at one; the other keeps the budget.
    if (width < 1) {
        width = 1;
        height = qMin(height, kMaxPagePixels);
    }
    if (height < 1) {
        height = 1;
        width = qMin(width, kMaxPagePixels);
    }
    return QSize(int(width), int(height));
}

// Reads the picture when the size its header declares is within the limits; otherwise, or when
// it does not decode, a null picture and why (when asked).
inline QImage readWithinLimits(QImageReader &reader, QString *why = nullptr)
{
    const QSize size = reader.size();
    if (!size.isValid() || !sizeAllowed(size)) {
        if (why) {
            *why = size.isValid() ? QCoreApplication::translate("picturelimits", "the picture is too large (%1 x %2 pixels)")
                                        .arg(size.width())
                                        .arg(size.height())
                                  : reader.errorString();
        }
        return QImage();
    }
    const QImage image = reader.read();
    if (image.isNull() && why)
        *why = reader.errorString();
    return image;
}

} // namespace picturelimits
