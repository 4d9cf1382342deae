#pragma once
// PNG bytes made by hand for the tests: chunks with their checksums, and a file whose header
// declares a size with next to no picture data behind it.
#include <QByteArray>
#include <QtEndian>

namespace pngfixture {

inline quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// One chunk; declared is the length its header states when that should lie.
inline QByteArray chunk(const QByteArray &type, const QByteArray &data, qint64 declared = -1)
{
    return be32(quint32(declared < 0 ? data.size() : declared)) + type + data + be32(crc32(type + data));
}

// An 8-bit RGB PNG of width x height whose picture data is empty.
inline QByteArray declaring(quint32 width, quint32 height)
{
    const QByteArray header = be32(width) + be32(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray())
           + chunk("IEND", QByteArray());
}

} // namespace pngfixture
