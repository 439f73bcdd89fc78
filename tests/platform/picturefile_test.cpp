/*
 * Tests that loadPictureFile decodes only real raster pictures within the limits, scaled down to
 * fit a box when one is given, and that pictureFileReadable gives the same answer for every case.
 * The helpers build a picture whose left half is red and right half blue, in several formats,
 * along with malformed inputs such as a bitmap header that promises pixels it lacks or a GIF whose
 * logical screen is far larger than its frame. Every file is named like a JPEG, so only its
 * contents can decide. Each case then checks the loaded size and the time taken and, for a loaded
 * picture, the colour on each side.
 */
#include "platform/picturefile.h"

#include "support/images.h"
#include "support/qtapp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace tw;

namespace {

QImage twoColours(int w, int h)
{
    // RGB32 has no alpha, so the colours compared later are exactly those set here.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(200, 0, 0));
    // Columns from w / 2 on turn blue; for a width of 40 that is columns 20 to 39, and 0 to 19
    // stay red.
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x)
            img.setPixel(x, y, qRgb(0, 0, 200));
    return img;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A bitmap header that promises width x height pixels and holds none.
QByteArray bitmapHeader(qint32 width, qint32 height)
{
    // 54 zeroed bytes; any field not set below stays zero.
    QByteArray h(54, '\0');
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, h.data() + at); };
    h[0] = 'B';
    h[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    // Width and height go in as given, so a caller can ask for far more pixels than the file will
    // ever hold.
    put32(18, quint32(width));
    put32(22, quint32(height));
    qToLittleEndian<quint16>(1, h.data() + 26);
    qToLittleEndian<quint16>(24, h.data() + 28);
    return h;
}

// twoColours as a GIF on a logical screen of its own size, or of another.
QByteArray twoColourGif(QSize frame, QSize screen = {})
{
    // Index 0 is twoColours' red and 1 its blue; the pixel function below returns only these two,
    // so the last two entries go unused.
    const QRgb palette[4] = {qRgb(200, 0, 0), qRgb(0, 0, 200), 0, 0};
    // An invalid screen size means a screen the size of the frame, and the frame always sits at
    // the origin.
    return test::gifPicture(screen.isValid() ? screen : frame, QRect(QPoint(0, 0), frame), palette,
                            [w = frame.width()](int x, int) { return x < w / 2 ? 0 : 1; });
}

} // namespace

TEST(PictureFile, OnlyRealPicturesWithinTheLimitsLoad)
{
    // Made before any picture is decoded in this test.
    test::ensureGuiApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char *what;
        std::function<bool(const QString &)> make;
        QSize fit;
        QSize loaded; // invalid: cannot be loaded
    } cases[] = {
        {"JPEG", [](const QString &p) { return twoColours(40, 30).save(p, "JPG"); }, {}, {40, 30}},
        {"bitmap", [](const QString &p) { return twoColours(40, 30).save(p, "BMP"); }, {}, {40, 30}},
        {"large JPEG decoded to fit",
         [](const QString &p) { return twoColours(3000, 1000).save(p, "JPG"); },
         {1024, 1024},
         {1024, 341}},
        {"small picture is not enlarged",
         [](const QString &p) { return twoColours(40, 30).save(p, "BMP"); },
         {1024, 1024},
         {40, 30}},
        {"GIF",
         [](const QString &p) {
             // The whole GIF is built in memory and written as bytes.
             return writeBytes(p, twoColourGif({40, 30}));
         },
         {},
         {40, 30}},
        {"large GIF decoded to fit",
         [](const QString &p) {
             // A 600 x 200 frame fitted into 300 x 300 keeps its 3:1 ratio: 300 x 100.
             return writeBytes(p, twoColourGif({600, 200}));
         },
         {300, 300},
         {300, 100}},
        // 63 bytes that would decode to 32767 x 1440 pixels (180 MB), and a
        // window of that size as a skin's plate.
        {"GIF whose logical screen is far larger than its frame",
         [](const QString &p) {
             return writeBytes(p, twoColourGif({1, 1}, {32767, 1440}));
         },
         {1024, 1024},
         {}},
        {"a drawing named like a picture",
         [](const QString &p) {
             // Text that declares a vector drawing is not a raster picture, so it must not load.
             return writeBytes(p, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"/>");
         },
         {},
         {}},
        {"text named like a picture", [](const QString &p) { return writeBytes(p, "not a picture at all\n"); }, {}, {}},
        {"empty file", [](const QString &p) { return writeBytes(p, {}); }, {}, {}},
        {"20000 x 20000 header without pixels",
         [](const QString &p) { return writeBytes(p, bitmapHeader(20000, 20000)); },
         {},
         {}},
        {"header over the pixel limit with pixels of a small one",
         [](const QString &p) { return writeBytes(p, bitmapHeader(12000, 12000) + QByteArray(4096, '\x7f')); },
         {},
         {}},
        {"file over the size limit",
         [](const QString &p) {
             // A valid small header, then the file is grown to one byte past kPictureMaxBytes, so
             // only the size limit can refuse it.
             QFile f(p);
             return f.open(QIODevice::WriteOnly) && f.write(bitmapHeader(10, 10)) == 54
                    && f.resize(kPictureMaxBytes + 1);
         },
         {},
         {}},
        {"folder", [](const QString &p) { return QDir().mkdir(p); }, {}, {}},
        {"named pipe without a writer",
         [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         {},
         {}},
        {"missing file", [](const QString &) { return true; }, {}, {}},
    };
    // Numbers the paths so that each case gets its own file in the one folder.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every name ends in .jpg, whatever the contents, so the contents must decide.
        const QString path = dir.filePath(QStringLiteral("front%1.jpg").arg(n++));
        ASSERT_TRUE(c.make(path));
        QElapsedTimer clock;
        clock.start();
        // In the cases with no fit the picture loads at its own size; with a fit it keeps its
        // ratio, so 3000 x 1000 into 1024 x 1024 gives 1024 wide and 1000 x 1024 / 3000 = 341.3,
        // which is 341 high, while a picture already inside the box keeps its size.
        const QImage img = loadPictureFile(path, c.fit);
        // A null image counts as an invalid size, the expected size of every case that must fail.
        EXPECT_EQ(img.isNull() ? QSize() : img.size(), c.loaded);
        EXPECT_EQ(pictureFileReadable(path), c.loaded.isValid());
        // Opening a FIFO for reading blocks until a writer appears, so the pipe case shows here
        // whenever the loader waits on a file.
        EXPECT_LT(clock.elapsed(), 10000) << "reading must never wait on the file";
        if (!img.isNull()) {
            // The picture itself, not a blank of the right size.
            EXPECT_GT(qRed(img.pixel(2, img.height() / 2)), 150);
            // Three pixels in from each side at mid-height, away from edges that scaling or
            // compression may blur.
            EXPECT_GT(qBlue(img.pixel(img.width() - 3, img.height() / 2)), 150);
        }
    }
}
