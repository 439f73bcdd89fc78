#pragma once
// Small pictures for painting and reading tests.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QtEndian>

#include <functional>

namespace tw::test {

inline QImage solid(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// A GIF of one frame inside a logical screen, its pixels painted from a
// palette of four colours by index(x, y) in the frame. The pixels go
// unpacked (a table reset before each one), which every decoder reads.
inline QByteArray gifPicture(QSize screen, QRect frame, const QRgb (&palette)[4],
                             const std::function<int(int, int)> &index)
{
    QByteArray out("GIF89a");
    const auto put16 = [&out](int v) {
        char b[2];
        qToLittleEndian<quint16>(quint16(v), b);
        out.append(b, 2);
    };
    put16(screen.width());
    put16(screen.height());
    out += char(0x81); // a global palette of 4 colours
    out += char(0);
    out += char(0);
    for (QRgb c : palette) {
        out += char(qRed(c));
        out += char(qGreen(c));
        out += char(qBlue(c));
    }
    out += ',';
    put16(frame.x());
    put16(frame.y());
    put16(frame.width());
    put16(frame.height());
    out += char(0);
    out += char(2); // codes of 3 bits: 4 resets the table, 5 ends
    QByteArray codes;
    quint32 bits = 0;
    int count = 0;
    const auto code = [&](int c) {
        bits |= quint32(c) << count;
        for (count += 3; count >= 8; count -= 8, bits >>= 8)
            codes += char(bits & 0xff);
    };
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            code(4);
            code(index(x, y) & 3);
        }
    code(5);
    if (count > 0)
        codes += char(bits & 0xff);
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        out += char(block.size());
        out += block;
    }
    out += char(0);
    out += ';';
    return out;
}

} // namespace tw::test
