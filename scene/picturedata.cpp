/*
 * Decodes pictures from files, bytes and Base64 text and encodes them as PNG text. The reading
 * paths all end in readChecked, which applies the size limits and counts refusals for the current
 * thread.
 */
#include "scene/picturedata.h"

#include "picturelimits.h"

#include <QBuffer>
#include <QImageReader>

namespace picturedata {

QImage readFile(const QString &fileName)
{
    QImageReader reader(fileName);
    return readChecked(reader);
}

QImage decodeImage(const QByteArray &encoded)
{
    if (encoded.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readChecked(reader);
}

namespace {
// One per thread and not reset here, so callers compare counts.
thread_local Refusals refused;
}

const Refusals &refusals()
{
    return refused;
}

QImage readChecked(QImageReader &reader)
{
    QString why;
    bool overLimit = false;
    const QImage image = picturelimits::readWithinLimits(reader, &why, &overLimit);
    // Only pictures beyond the limits are counted; damaged ones just come back null.
    if (overLimit) {
        ++refused.count;
        refused.lastReason = why;
    }
    return image;
}

QPixmap fromBase64(const QString &base64)
{
    const QImage image = decodeImage(QByteArray::fromBase64(base64.toLatin1()));
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QString toBase64Png(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return QString();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

QString StoredText::text(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return QString();
    // Qt changes the cache key when a pixmap is altered, so a different key means the stored text
    // is out of date.
    if (pixmap.cacheKey() != m_key || m_text.isEmpty())
        remember(pixmap, toBase64Png(pixmap));
    return m_text;
}

// The caller must pass the text that belongs to this very picture, as it is not checked.
void StoredText::remember(const QPixmap &pixmap, const QString &text)
{
    m_key = pixmap.isNull() ? 0 : pixmap.cacheKey();
    m_text = pixmap.isNull() ? QString() : text;
}

} // namespace picturedata
