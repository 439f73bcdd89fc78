// LoadSkin: the built-in look, partial and broken skin folders, the second
// skin, and the cursor groups.
#include "skin/faces.h"
#include "skin/skin.h"
#include "skin/transblit.h"
#include "support/images.h"
#include "support/logcapture.h"
#include "support/mp3gen.h"
#include "support/qtapp.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtEndian>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace tw {
namespace {

void app() { test::ensureGuiApp(); }

using test::solid;

void expectSameSkin(const Skin &a, const Skin &b)
{
    EXPECT_EQ(a.topBar, b.topBar);
    EXPECT_EQ(a.buttons, b.buttons);
    EXPECT_EQ(a.plate, b.plate);
    EXPECT_EQ(a.rollup, b.rollup);
    EXPECT_EQ(a.seekBack, b.seekBack);
    EXPECT_EQ(a.seekFore, b.seekFore);
    for (int i = 0; i < kSkinIcons; ++i)
        EXPECT_EQ(a.icons[i].isNull(), b.icons[i].isNull()) << "icon " << i;
    EXPECT_EQ(a.colours, b.colours);
}

int keyPixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (kKeyColour & 0xFFFFFF);
    return n;
}

TEST(DefaultSkin, HasTheBuiltInSizesFacesAndColours)
{
    const Skin skin = defaultSkin();
    EXPECT_EQ(skin.plate.size(), QSize(350, 175));
    EXPECT_EQ(skin.topBar.size(), QSize(140, 10));
    EXPECT_EQ(skin.buttons.size(), QSize(216, 24));
    EXPECT_EQ(skin.rollup.size(), QSize(140, 12));
    EXPECT_EQ(skin.seekBack.size(), QSize(169, 7));
    EXPECT_EQ(skin.seekFore.size(), QSize(165, 2));
    EXPECT_EQ(skin.colours, SkinColours::defaults());
    for (const QImage &icon : skin.icons)
        EXPECT_TRUE(icon.isNull());
    // Rounded corners are cut with the key colour; the seek bar shows inside
    // the window, so it has none.
    EXPECT_EQ(skin.plate.pixel(0, 0), kKeyColour);
    EXPECT_EQ(skin.rollup.pixel(0, 0), kKeyColour);
    EXPECT_EQ(keyPixels(skin.seekBack) + keyPixels(skin.seekFore), 0);

    // Every face has something to show, rounded corners of key colour, and
    // its two elements differ.
    FaceCanvas canvas;
    canvas.setUp(skin, LayoutSkin(skin.plate.size()));
    for (const FaceSpec &spec : faceTable()) {
        const QImage normal = canvas.face(spec.face, 0), lit = canvas.face(spec.face, 1);
        const int area = spec.size.width() * spec.size.height();
        EXPECT_LT(keyPixels(normal), area / 4) << int(spec.face);
        EXPECT_LT(keyPixels(lit), area) << int(spec.face);
        EXPECT_EQ(normal.pixel(0, 0), kKeyColour) << int(spec.face);
        EXPECT_NE(normal, lit) << int(spec.face);
    }
}

TEST(LoadSkin, EmptyOrMissingFolderGivesExactlyTheBuiltInLook)
{
    QTemporaryDir dir;
    Skin skin = defaultSkin();
    LoadSkin(dir.path(), skin);
    expectSameSkin(skin, defaultSkin());
    LoadSkin(dir.filePath("no-such-folder"), skin);
    expectSameSkin(skin, defaultSkin());
    EXPECT_EQ(skinFolderOf("/opt/tunewell"), "/opt/tunewell/skin/");
    EXPECT_EQ(skinFolderOf("/opt/tunewell/"), "/opt/tunewell/skin/");
}

TEST(LoadSkin, PartialSkinReplacesOnlyItsFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(solid(400, 200, 0xFF204060).save(dir.filePath("plate.bmp"), "BMP"));
    // A picture in another format under the bitmap's name still loads.
    ASSERT_TRUE(solid(140, 12, 0xFF806040).save(dir.filePath("rollup.bmp"), "PNG"));
    ASSERT_TRUE(test::writeFile(dir.filePath("color.ins"), "[KBPS],255\r\n"));
    Skin skin = defaultSkin();
    LoadSkin(dir.path(), skin);
    const Skin builtIn = defaultSkin();
    EXPECT_EQ(skin.plate, solid(400, 200, 0xFF204060));
    EXPECT_EQ(skin.rollup, solid(140, 12, 0xFF806040));
    EXPECT_EQ(skin.topBar, builtIn.topBar);
    EXPECT_EQ(skin.buttons, builtIn.buttons);
    EXPECT_EQ(skin.seekBack, builtIn.seekBack);
    EXPECT_EQ(skin.colours.qcolor(ColourKey::Kbps), QColor(255, 0, 0));
    EXPECT_EQ(skin.colours[ColourKey::Khz], builtIn.colours[ColourKey::Khz]);
}

TEST(LoadSkin, UnreadableFilesKeepTheDefaults)
{
    app();
    QTemporaryDir dir;
    ASSERT_TRUE(test::writeFile(dir.filePath("plate.bmp"), "BM this is not a bitmap"));
    ASSERT_TRUE(test::writeFile(dir.filePath("controls.bmp"), QByteArray()));
    ASSERT_TRUE(test::writeFile(dir.filePath("icon1.ico"), "not an icon"));
    QDir(dir.path()).mkdir("seekfore.bmp"); // a folder where a file should be
    // A real icon loads and becomes a cursor with its hot spot in the middle.
    ASSERT_TRUE(solid(32, 32, 0xFF00FF00).save(dir.filePath("icon3.ico"), "ICO"));
    Skin skin = defaultSkin();
    LoadSkin(dir.path(), skin);
    const Skin builtIn = defaultSkin();
    EXPECT_EQ(skin.plate, builtIn.plate);
    EXPECT_EQ(skin.buttons, builtIn.buttons);
    EXPECT_EQ(skin.seekFore, builtIn.seekFore);
    EXPECT_TRUE(skin.icons[1].isNull());
    ASSERT_FALSE(skin.icons[3].isNull());
    EXPECT_EQ(skin.icons[3].size(), QSize(32, 32));
    const QCursor cursor = skinCursor(skin.icons[3]);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(16, 16));
    EXPECT_EQ(skinCursor(QImage()).shape(), Qt::ArrowCursor);
}

TEST(LoadSkin, PipesAndFoldersAreNeverOpened)
{
    QTemporaryDir dir;
    // Named pipes under skin file names: opening one for reading would wait
    // for a writer for ever.
    const QStringList pipes{dir.filePath("color.ins"), dir.filePath("plate.bmp"), dir.filePath("icon0.ico")};
    for (const QString &pipe : pipes)
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QDir(dir.path()).mkdir("buttons.bmp");
    Skin skin = defaultSkin();
    auto loading = std::async(std::launch::async, [&] { LoadSkin(dir.path(), skin); });
    const bool finished = loading.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // A reader stuck in a pipe is let go by a writer that comes and goes.
    while (loading.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        for (const QString &pipe : pipes)
            if (const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK); fd >= 0)
                ::close(fd);
    EXPECT_TRUE(finished) << "LoadSkin waited on a pipe";
    expectSameSkin(skin, defaultSkin());
}

// A skin file that is there but refused keeps its default without a word
// to the user; with the skin category on, the log names it and says why.
// Missing files are no news and leave no line.
TEST(LoadSkin, ARefusedFileLeavesALineInTheLog)
{
    QTemporaryDir dir;
    // A GIF of 63 bytes whose logical screen (32767 x 1440) would become the window.
    const QRgb palette[4] = {};
    ASSERT_TRUE(test::writeFile(dir.filePath("plate.bmp"),
                                test::gifPicture({32767, 1440}, {0, 0, 1, 1}, palette, [](int, int) { return 0; })));
    ASSERT_TRUE(test::writeFile(dir.filePath("rollup.bmp"), "not a picture at all"));
    QDir(dir.path()).mkdir("seekfore.bmp");
    Skin skin = defaultSkin();
    QStringList lines;
    {
        const test::LogCapture log("tunewell.skin");
        LoadSkin(dir.path(), skin);
        lines = log.lines();
    }

    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains(dir.filePath("plate.bmp")) && lines[0].contains("too many pixels"))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(dir.filePath("rollup.bmp")) && lines[1].contains("not a picture"))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(dir.filePath("seekfore.bmp")) && lines[2].contains("a folder"))
        << lines[2].toStdString();
    expectSameSkin(skin, defaultSkin());
}

// A 24-bit bitmap with its pixel data cut short after keep bytes.
QByteArray truncatedBitmap(int w, int h, qsizetype keep)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    solid(w, h, 0xFFFFFFFF).save(&buffer, "BMP");
    const qsizetype dataStart = qFromLittleEndian<quint32>(bytes.constData() + 10);
    return bytes.left(dataStart + keep);
}

TEST(LoadSkin, ABitmapWithShortPixelDataIsUnreadable)
{
    // 140 x 10 at 24 bits: 4200 bytes of pixel data.
    const struct {
        const char *what;
        qsizetype keep;
        bool loads;
    } cases[] = {
        {"100 of 4200 bytes", 100, false},
        {"no pixel data", 0, false},
        {"one byte short", 4199, false},
        {"complete", 4200, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(test::writeFile(dir.filePath("buttons.bmp"), truncatedBitmap(140, 10, c.keep)));
        // The same cut, in proportion, of a 32 x 32 picture (3072 bytes) as a cursor.
        ASSERT_TRUE(test::writeFile(dir.filePath("icon2.ico"), truncatedBitmap(32, 32, c.keep * 3072 / 4200)));
        Skin skin = defaultSkin();
        LoadSkin(dir.path(), skin);
        if (c.loads) {
            EXPECT_EQ(skin.topBar, toPaintFormat(solid(140, 10, 0xFFFFFFFF)));
            EXPECT_EQ(skin.icons[2].size(), QSize(32, 32));
        } else {
            EXPECT_EQ(skin.topBar, defaultSkin().topBar);
            EXPECT_TRUE(skin.icons[2].isNull());
        }
    }
}

TEST(LoadSkin, CursorsBeyondTheWindowSystemsLimitAreScaledDown)
{
    app();
    // A picture far beyond what the X server takes in one request.
    const QImage huge = solid(2100, 1400, 0xFF00FF00);
    const QCursor cursor = skinCursor(huge);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    const QSize size = cursor.pixmap().size();
    EXPECT_LE(size.width(), kMaxCursorSize);
    EXPECT_LE(size.height(), kMaxCursorSize);
    EXPECT_EQ(size, QSize(kMaxCursorSize, kMaxCursorSize * 2 / 3)); // its shape kept
    EXPECT_EQ(cursor.hotSpot(), QPoint(size.width() / 2, size.height() / 2));
    // Cursors within the limit are used as they are.
    const QImage small = solid(kMaxCursorSize, 16, 0xFF0000FF);
    EXPECT_EQ(skinCursor(small).pixmap().size(), QSize(kMaxCursorSize, 16));
}

TEST(LoadSkin, TheEmberSkinFolderLoadsCompletely)
{
    const QString folder = QStringLiteral(TW_SOURCE_DIR "/skins/ember");
    Skin skin = defaultSkin();
    LoadSkin(folder, skin);
    const Skin builtIn = defaultSkin();
    const QImage *mine[] = {&skin.topBar, &skin.buttons, &skin.plate, &skin.rollup, &skin.seekBack, &skin.seekFore};
    const QImage *theirs[] = {&builtIn.topBar, &builtIn.buttons,  &builtIn.plate,
                              &builtIn.rollup, &builtIn.seekBack, &builtIn.seekFore};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(mine[i]->size(), theirs[i]->size()) << i;
        EXPECT_NE(*mine[i], *theirs[i]) << i;
    }
    for (int k = 0; k < kColourKeyCount; ++k)
        EXPECT_NE(skin.colours.value[k], builtIn.colours.value[k]) << colourKeyName(ColourKey(k));
    EXPECT_EQ(skin.colours.qcolor(ColourKey::TrackName), QColor(255, 170, 80));
    EXPECT_EQ(skin.colours.qcolor(ColourKey::Album), QColor(230, 200, 200));
}

TEST(CursorGroups, FollowTheIconTable)
{
    using K = CursorTarget::Kind;
    EXPECT_EQ(cursorTargets(0), std::vector<CursorTarget>{{K::Window}});
    EXPECT_EQ(cursorTargets(4), std::vector<CursorTarget>{{K::SeekBack}});
    EXPECT_EQ(cursorTargets(5), std::vector<CursorTarget>{{K::PlayList}});
    auto hotSpots = [](int icon) {
        std::vector<HotSpot> out;
        for (const CursorTarget &t : cursorTargets(icon)) {
            EXPECT_EQ(t.kind, K::HotSpot);
            out.push_back(t.hotSpot);
        }
        return out;
    };
    using H = HotSpot;
    EXPECT_EQ(hotSpots(1), (std::vector<H>{H::HsExit, H::HsMute, H::HsStop}));
    EXPECT_EQ(hotSpots(2), (std::vector<H>{H::HsSwitchList, H::HsMiniBar, H::HsMin, H::HsRandom}));
    std::vector<H> three{H::HsNextAlbum, H::HsPrevAlbum, H::HsIntro, H::HsRepeat,
                         H::HsPrTrack,   H::HsNeTrack,   H::HsPlay,  H::HsPause};
    for (int k = 0; k < kAlbumButtons; ++k)
        three.push_back(HsAlbum(k));
    EXPECT_EQ(hotSpots(3), three);
    EXPECT_TRUE(cursorTargets(6).empty());
}

} // namespace
} // namespace tw
