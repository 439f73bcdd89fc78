#pragma once
// Small pictures for painting tests.
#include <QImage>

namespace tw::test {

inline QImage solid(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

} // namespace tw::test
