#pragma once
// Pictures carried as text in item, background and clipboard JSON. Stored data is untrusted:
// a picture whose declared size is beyond the limits (picturelimits.h) is refused before it is
// decoded.
#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>

class QImageReader;

namespace picturedata {

// Pictures this thread refused for the limits, and why the last one was: an open compares the
// count before and after, so a picture left out of a document is told, not dropped silently.
struct Refusals {
    int count = 0;
    QString lastReason;
};
const Refusals &refusals();

// Reads through the reader, refusing a declared size beyond the limits; null on failure.
QImage readChecked(QImageReader &reader);
// Reads a picture file the same way.
QImage readFile(const QString &fileName);
// Decodes encoded picture bytes (format detected); null when unreadable or too large.
QImage decodeImage(const QByteArray &encoded);
// Base64 text of an encoded picture, as stored under "pixmap".
QPixmap fromBase64(const QString &base64);
// The picture as PNG in Base64; empty for a null picture.
QString toBase64Png(const QPixmap &pixmap);

// The stored text of an item's picture: the Base64 it was read from or last written as. While
// the picture is unchanged (same cache key) the text is reused, so storing a page does not
// encode its pictures again and a read picture is written back byte for byte.
class StoredText {
public:
    QString text(const QPixmap &pixmap);
    void remember(const QPixmap &pixmap, const QString &text);

private:
    qint64 m_key = 0;
    QString m_text;
};

} // namespace picturedata
