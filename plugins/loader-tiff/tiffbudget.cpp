/*
 * Walks a TIFF's directory chain without decoding anything and works out sizes from the few fields
 * that matter. survey() lists a Frame for each directory it can read, and the other functions
 * compute stored and decoded byte counts from such a Frame. Offsets come from the file itself, so
 * each is checked against the data before it is followed.
 */
#include "tiffbudget.h"

#include <QSet>
#include <QtEndian>

namespace tiffbudget {

namespace {

// Reads numbers in the file's byte order. get() does not check bounds, so has() or a size check
// must come first; the data is held by reference and must outlive the reader.
class Reader {
public:
    Reader(const QByteArray &data, bool little) : m_data(data), m_little(little) {}

    bool has(quint64 offset, quint64 size) const
    {
        // Subtracting instead of adding keeps a huge offset from wrapping round. In 100 bytes,
        // offset 90 with size 20 fails, since only 10 are left.
        return offset <= quint64(m_data.size()) && size <= quint64(m_data.size()) - offset;
    }
    quint64 get(quint64 offset, int size) const
    {
        const uchar *p = reinterpret_cast<const uchar *>(m_data.constData()) + offset;
        switch (size) {
        case 2: return m_little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
        case 4: return m_little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
        default: return m_little ? qFromLittleEndian<quint64>(p) : qFromBigEndian<quint64>(p);
        }
    }

private:
    const QByteArray &m_data;
    bool m_little;
};

enum Tag { ImageWidth = 256, ImageLength = 257, BitsPerSample = 258, Compression = 259, SamplesPerPixel = 277 };
enum Type { Short = 3, Long = 4, Long8 = 16 };

} // namespace

Survey survey(const QByteArray &data, int maxFrames)
{
    Survey result;
    if (data.size() < 8)
        return result;
    const bool little = data.startsWith("II");
    if (!little && !data.startsWith("MM"))
        return result;
    const Reader r(data, little);
    const quint64 version = r.get(2, 2);
    const bool big = version == 43;
    if (!big && version != 42)
        return result;
    // BigTIFF has a 16-byte header that states its offset size, and only 8 is accepted.
    if (big && (!r.has(0, 16) || r.get(4, 2) != 8))
        return result;
    // Sizes of the directory's fields in each flavour.
    const int countSize = big ? 8 : 2, entrySize = big ? 20 : 12, valueSize = big ? 8 : 4, offsetSize = big ? 8 : 4;
    quint64 offset = big ? r.get(8, 8) : r.get(4, 4);
    QSet<quint64> seen;
    while (offset != 0 && result.frames.size() < maxFrames && !seen.contains(offset)) {
        seen.insert(offset);
        if (!r.has(offset, quint64(countSize)))
            break;
        const quint64 entries = r.get(offset, countSize);
        const quint64 first = offset + quint64(countSize);
        // A BigTIFF count has 64 bits; the limit keeps the product small, at most 65535 * 20 =
        // 1310700, so it cannot overflow. The check also covers the link to the next directory.
        if (entries > 65535 || !r.has(first, entries * quint64(entrySize) + quint64(offsetSize)))
            break;
        Frame frame;
        quint64 width = 0, height = 0;
        for (quint64 i = 0; i < entries; ++i) {
            const quint64 entry = first + i * quint64(entrySize);
            const quint64 tag = r.get(entry, 2), type = r.get(entry + 2, 2);
            const quint64 count = r.get(entry + 4, big ? 8 : 4);
            // The value follows tag, type and count: at byte 8 of a classic entry, at byte 12 of a
            // BigTIFF one.
            const quint64 at = entry + 4 + quint64(big ? 8 : 4);
            const int fieldSize = type == Short ? 2 : type == Long ? 4 : type == Long8 ? 8 : 0;
            // Only values held in the entry itself are read; a longer list keeps the default.
            if (fieldSize == 0 || count == 0 || quint64(fieldSize) > quint64(valueSize))
                continue;
            const quint64 value = r.get(at, fieldSize);
            if (tag == ImageWidth)
                width = value;
            else if (tag == ImageLength)
                height = value;
            else if (tag == Compression)
                frame.compression = int(qMin<quint64>(value, 65535));
            else if (tag == SamplesPerPixel)
                frame.samplesPerPixel = int(qMin<quint64>(value, 64));
            else if (tag == BitsPerSample && count * quint64(fieldSize) <= quint64(valueSize))
                frame.bitsPerSample = int(qMin<quint64>(value, 64));
        }
        // Sides beyond int are kept as the largest int: the budget refuses them either way.
        frame.size = QSize(int(qMin<quint64>(width, INT_MAX)), int(qMin<quint64>(height, INT_MAX)));
        result.frames.append(frame);
        // Set once a directory has been read, so damage further along the chain ends the list but
        // keeps the frames before it.
        result.valid = true;
        offset = r.get(first + entries * quint64(entrySize), offsetSize);
    }
    return result;
}

// Rows are rounded up to whole bytes: 11 pixels of 3 samples at 4 bits are 132 bits, so 17 bytes.
// The products are not checked for overflow, so frames with extreme sides must be turned away
// first, as QTiffHandler::budgetError() does.
qint64 sampleBytes(const Frame &frame)
{
    const qint64 w = qMax(0, frame.size.width()), h = qMax(0, frame.size.height());
    return (w * frame.samplesPerPixel * frame.bitsPerSample + 7) / 8 * h;
}

qint64 greatestRatio(int compression)
{
    switch (compression) {
    case 1: return 1;        // none
    case 32773: return 64;   // PackBits: 128 bytes of a run from 2
    case 5: return 4096;     // LZW: one code of 9 to 12 bits, a string of under 4096 bytes
    case 8:
    case 32946: return 1100; // Deflate: 258 bytes a match of 2 bits at best, 1032 to 1
    default: return 0;
    }
}

// Rows are rounded up to 32 bits: 100 pixels take 16 bytes as bilevel, 100 as grey and 300 as
// colour.
qint64 decodedBytes(const Frame &frame)
{
    const qint64 w = qMax(0, frame.size.width()), h = qMax(0, frame.size.height());
    const bool single = frame.samplesPerPixel <= 1;
    const qint64 bitsPerPixel = single && frame.bitsPerSample == 1 ? 1 : single ? 8 : 24;
    const qint64 row = ((w * bitsPerPixel + 31) / 32) * 4;
    return row * h;
}

} // namespace tiffbudget
