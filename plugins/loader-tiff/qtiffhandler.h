#pragma once
#include "magickblockpool.h"

#include <Magick++.h>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

// Holds one TIFF file while it is read. The file's bytes are kept and each frame is decoded
// only when asked for, one at a time: a long scan decoded at once exceeds the image
// library's resource limits.
class QTiffHandler {
public:
    // Reads the file and counts its frames from their headers. Refuses a file whose pages
    // would not fit the memory budget once decoded; errorString() then tells why.
    bool open(const QString &path);
    QString errorString() const { return error; }
    int pageCount() const;
    // A null image for an index beyond the frames or a frame that does not decode.
    QImage getPage(unsigned long index);
    // The info rows of a frame; empty for an index beyond the frames.
    QStringList imageInfo(int index);

private:
    const Magick::Image *frame(unsigned long index);
    // Why the file's pages would not fit the memory budget; empty when they fit.
    static QString budgetError(const QByteArray &data);

    // Declared first so that it outlives the frames: their blocks serve the next frame.
    magickblockpool::ReuseScope reuse;
    Magick::Blob bytes;
    unsigned long frameCount = 0;
    // The last frame decoded, so that its page and its info rows share one decoding.
    Magick::Image current;
    long currentIndex = -1;
    QString error;
};

// The page picture of a frame: opaque (transparency flattened onto white), without loss.
QImage toQImage(Magick::Image image);
