// Draws the demo album's cover: a JPEG picture and its bitmap twin, the
// one the album wallpaper uses. Usage: tw_democover OUTPUT_FOLDER
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

int main(int argc, char **argv)
{
    // Exactly one argument, the output folder; otherwise exit code 2.
    if (argc != 2) {
        std::fputs("usage: tw_democover OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    // Set before QGuiApplication is built, so painting and saving need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // A morning sky over three hills, with the sun and a few sound waves.
    const int size = 160;
    QImage img(size, size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size);
    sky.setColorAt(0, QColor(38, 52, 110));
    sky.setColorAt(0.6, QColor(224, 140, 96));
    sky.setColorAt(1, QColor(250, 210, 140));
    p.fillRect(img.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 170));
    // At 160 px the sun's centre is (108.8, 83.2), radius 20.8.
    p.drawEllipse(QPointF(size * 0.68, size * 0.52), size * 0.13, size * 0.13);
    const QColor hills[] = {QColor(70, 60, 96), QColor(52, 44, 74), QColor(34, 30, 52)};
    for (int h = 0; h < 3; ++h) {
        QPainterPath hill;
        hill.moveTo(0, size);
        for (int x = 0; x <= size; x += 4)
            hill.lineTo(x, size * (0.66 + 0.08 * h) - size * 0.07 * std::sin((x + 50.0 * h) / size * 6.2832));
        hill.lineTo(size, size);
        p.setBrush(hills[h]);
        p.drawPath(hill);
    }
    p.setBrush(Qt::NoBrush);
    for (int w = 0; w < 3; ++w) {
        p.setPen(QPen(QColor(255, 248, 230, 200 - 50 * w), 2));
        // The rectangles grow 20 px as their corner moves 10 px, so the arcs share the centre
        // (34.2, 47). They fade in alpha 200, 150, 100 and span 90° from -45° (angles in
        // sixteenths of a degree).
        p.drawArc(QRectF(size * 0.12 - 10 * w, size * 0.2 - 10 * w, 30 + 20 * w, 30 + 20 * w), -45 * 16, 90 * 16);
    }
    // Ends painting before the image is saved.
    p.end();

    const QString folder = QString::fromLocal8Bit(argv[1]);
    // If the JPEG fails, the BMP is not written.
    const bool ok = img.save(folder + QStringLiteral("/front.jpg"), "JPG", 85)
                    && img.save(folder + QStringLiteral("/front.bmp"), "BMP");
    if (!ok)
        std::fputs("tw_democover: could not write the cover\n", stderr);
    return ok ? 0 : 1;
}
