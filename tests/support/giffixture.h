#pragma once
// GIF bytes made by hand for the tests: a logical screen of any size holding one image of a
// single pixel, the shape of a file that declares a large canvas with next to no data.
#include <QByteArray>
#include <QtEndian>

namespace giffixture {

inline QByteArray le16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A GIF whose screen is screenWidth x screenHeight (no colour table) with one 1 x 1 image at
// (left, top); with extension, a graphic control extension stands before the image. Without
// it the file is 33 bytes.
inline QByteArray screen(quint16 screenWidth, quint16 screenHeight, quint16 left = 0, quint16 top = 0,
                         bool extension = false)
{
    QByteArray gif = "GIF89a" + le16(screenWidth) + le16(screenHeight) + QByteArray(3, '\0');
    if (extension)
        gif += QByteArray("\x21\xf9\x04\x00\x00\x00\x00\x00", 8);
    gif += '\x2c' + le16(left) + le16(top) + le16(1) + le16(1) + '\0';
    // LZW of code size 2: clear, pixel 0, end; then padding in the same data block.
    gif += QByteArray("\x02\x06\x44\x01\x00\x00\x00\x00\x00;", 10);
    return gif;
}

} // namespace giffixture
