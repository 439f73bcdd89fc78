#pragma once
// Byte-level MP3 fixtures shared by the clsMP3 tests.
#include "mp3info/clsmp3.h"

#include <QByteArray>
#include <initializer_list>
#include <QString>
#include <cstdint>

namespace tw {

// Reaches the private search, so that tests can check positions in the file.
struct ClsMP3Probe {
    static int32_t findHeader(clsMP3 &m) { return m.FindHeader(); }
    static short decode(clsMP3 &m, const QByteArray &h)
    {
        const uint8_t bytes[4] = {uint8_t(h[0]), uint8_t(h[1]), uint8_t(h[2]), uint8_t(h[3])};
        return m.DecodeHeader(bytes);
    }
};

namespace test {

inline QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

// 128 kbit/s, 44100 Hz, joint stereo, no CRC: frames of 417 bytes.
inline QByteArray mpeg1Header(uint8_t b2 = 0xFB, uint8_t b3 = 0x90, uint8_t b4 = 0x64)
{
    return bytesOf({0xFF, b2, b3, b4});
}

// Writes bytes at offset, growing the buffer with zeros when needed.
inline void put(QByteArray &data, qsizetype offset, const QByteArray &bytes)
{
    if (data.size() < offset + bytes.size())
        data.append(QByteArray(offset + bytes.size() - data.size(), '\0'));
    data.replace(offset, bytes.size(), bytes);
}

// A frame header at offset and the sync of its follower 417 bytes later.
inline void putFrame(QByteArray &data, qsizetype offset, const QByteArray &header = mpeg1Header())
{
    put(data, offset, header);
    put(data, offset + 417, bytesOf({0xFF, 0xFB}));
}

// The ten-byte header of an ID3v2 tag whose body is size bytes.
inline QByteArray id3v2Header(uint32_t size, uint8_t major = 3, uint8_t flags = 0)
{
    return bytesOf({'I', 'D', '3', major, 0, flags, int((size >> 21) & 0x7F), int((size >> 14) & 0x7F),
                    int((size >> 7) & 0x7F), int(size & 0x7F)});
}

inline QByteArray field(const QByteArray &text, int width, char pad = ' ')
{
    return text.leftJustified(width, pad, true);
}

// A 128-byte ID3v1 block.
inline QByteArray tagBlock(const QByteArray &title, const QByteArray &artist = {}, const QByteArray &album = {},
                           const QByteArray &year = {}, const QByteArray &comment = {}, uint8_t genre = 17,
                           char pad = ' ')
{
    return "TAG" + field(title, 30, pad) + field(artist, 30, pad) + field(album, 30, pad) + field(year, 4, pad)
           + field(comment, 30, pad) + char(genre);
}

} // namespace test
} // namespace tw
