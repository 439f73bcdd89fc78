// Feeds arbitrary bytes to the picture reader that covers and skins go
// through (bitmaps, JPEG, PNG, GIF, icons, told apart by their content),
// checking that whatever it returns is within its limits. With
// TW_FUZZ_WRITE_SEEDS=folder it writes a small picture of each format there
// and ends, for the corpus to begin from.
#include "platform/picturefile.h"
#include "support/images.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "picture_fuzz: broken: %s\n", what);
        std::abort();
    }
}

void writeSeeds(const QString &folder)
{
    QDir().mkpath(folder);
    QImage img(12, 8, QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgba(x * 20, y * 30, 200, x < 6 ? 255 : 128));
    for (const char *format : {"BMP", "PNG", "JPG", "ICO"})
        img.save(QStringLiteral("%1/seed.%2").arg(folder, QString::fromLatin1(format).toLower()), format);
    QImage(4, 4, QImage::Format_Indexed8).save(folder + "/indexed.bmp", "BMP");
    const QRgb palette[4] = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(255, 255, 255)};
    const auto index = [](int x, int y) { return x + y; };
    const struct {
        const char *name;
        QByteArray bytes;
    } gifs[] = {{"seed.gif", tw::test::gifPicture({6, 4}, {0, 0, 6, 4}, palette, index)},
                {"screen.gif", tw::test::gifPicture({40, 30}, {3, 2, 6, 4}, palette, index)}};
    for (const auto &g : gifs) {
        QFile f(folder + '/' + g.name);
        if (f.open(QIODevice::WriteOnly))
            f.write(g.bytes);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv); // the image format plugins
    if (const QByteArray seeds = qgetenv("TW_FUZZ_WRITE_SEEDS"); !seeds.isEmpty()) {
        writeSeeds(QString::fromLocal8Bit(seeds));
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // Half of the inputs as a cover (decoded to fit), half as a skin file.
    const QSize fit = size % 2 ? QSize(64, 64) : QSize();
    QString why;
    const QImage img = tw::decodePicture(bytes, fit, &why);
    check(img.isNull() != why.isEmpty(), "a reason for every refusal, none for a picture");
    tw::bitmapDataComplete(bytes);
    if (img.isNull())
        return 0;
    check(img.width() <= tw::kPictureMaxSide && img.height() <= tw::kPictureMaxSide, "sides within the limit");
    check(qint64(img.width()) * img.height() <= tw::kPictureMaxPixels, "pixels within the limit");
    check(!fit.isValid() || (img.width() <= fit.width() && img.height() <= fit.height()), "decoded to fit");
    img.pixel(img.width() - 1, img.height() - 1);
    return 0;
}
