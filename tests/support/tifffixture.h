#pragma once
// TIFF bytes made by hand for the tests: directories that declare what their data need not
// hold, the shape of a file cut short or made up.
#include <QByteArray>

namespace tifffixture {

// A little-endian TIFF of frames 8-bit grey directories of width x height pixels, all sharing
// one strip, coded with compression (1 none, 5 LZW, 8 Deflate...).
inline QByteArray sharedStrip(int frames, quint32 width, quint32 height, const QByteArray &strip, int compression)
{
    QByteArray data("II*\0", 4);
    auto u16 = [&data](quint32 v) { data.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto u32 = [&u16](quint32 v) { u16(v & 0xffff); u16(v >> 16); };
    u32(8 + quint32(strip.size()));
    data += strip;
    for (int i = 0; i < frames; ++i) {
        const quint32 entries[][3] = {{256, 4, width},      {257, 4, height}, {258, 3, 8},
                                      {259, 3, quint32(compression)},         {262, 3, 1},
                                      {273, 4, 8},          {277, 3, 1},      {278, 4, height},
                                      {279, 4, quint32(strip.size())}};
        u16(9);
        for (const auto &e : entries) {
            u16(e[0]);
            u16(e[1]);
            u32(1);
            u32(e[2]);
        }
        u32(i + 1 < frames ? quint32(data.size() + 4) : 0);
    }
    return data;
}

} // namespace tifffixture
