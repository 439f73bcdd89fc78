// LoadSkin: the built-in look, partial and broken skin folders, the second
// skin, and the cursor groups.
#include "skin/faces.h"
#include "skin/skin.h"
#include "skin/transblit.h"
#include "support/mp3gen.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace tw {
namespace {

QGuiApplication &app()
{
    static int argc = 1;
    static char name[] = "skin_test";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication instance(argc, argv);
    return instance;
}

QImage solid(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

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

TEST(LoadSkin, TheEmberSkinFolderLoadsCompletely)
{
    const QString folder = QStringLiteral(TW_SOURCE_DIR "/skins/ember");
    Skin skin = defaultSkin();
    LoadSkin(folder, skin);
    const Skin builtIn = defaultSkin();
    const QImage *mine[] = {&skin.topBar, &skin.buttons, &skin.plate, &skin.rollup, &skin.seekBack, &skin.seekFore};
    const QImage *theirs[] = {&builtIn.topBar, &builtIn.buttons, &builtIn.plate,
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
