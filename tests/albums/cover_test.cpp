#include "support/mp3gen.h"
#include "support/tagger.h"
#include "support/wallpaperfixture.h"

#include <QThreadPool>
#include <QtEndian>

#include <functional>

using namespace tw;
using test::near;

namespace {

const QRgb kRed = qRgb(220, 0, 0), kBlue = qRgb(0, 0, 220), kYellow = qRgb(220, 220, 0), kGrey = qRgb(120, 120, 120),
           kUser = qRgb(0, 150, 0);

class Cover : public test::WallpaperFixture {
public:
    // Something at rel that is not a picture to load.
    void damaged(const QString &rel) { writeRaw(rel, "\xff\xd8\xff\xe0 this is no JPEG"); }
    void writeRaw(const QString &rel, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path(rel)).path());
        QFile f(path(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void fifo(const QString &rel)
    {
        QDir().mkpath(QFileInfo(path(rel)).path());
        ASSERT_EQ(::mkfifo(QFile::encodeName(path(rel)).constData(), 0600), 0);
    }
};

} // namespace

// Which picture is the cover, and which the desktop shows, for albums laid
// out in different ways. The user tiles a green wallpaper.
TEST_F(Cover, SearchAndWallpaperTable)
{
    const QString user = QStringLiteral("user");
    const struct {
        const char *what;
        std::function<void(Cover &)> lay;
        QString album;
        bool option;
        int styleOpt;
        QRgb cover;      // 0: the built-in disc
        QString desktop; // the file the desktop shows, or user
        QString style;   // "WallpaperStyle/TileWallpaper" afterwards
        QRgb root;       // the root's colour: 0 when Tunewell left it alone
    } cases[] = {
        {"front.jpg is the cover, its bitmap twin the wallpaper",
         [](Cover &t) {
             t.picture("Jazz/front.jpg", kRed);
             t.picture("Jazz/front.bmp", kBlue);
         },
         "Jazz", true, 2, kRed, "Jazz/front.bmp", "2/0", kBlue},
        {"cover_front.jpg alone: the user's wallpaper", [](Cover &t) { t.picture("Jazz/cover_front.jpg", kRed); },
         "Jazz", true, 2, kRed, user, "0/1", 0},
        {"FRONT.BMP: the pattern ignores case, the name keeps it", [](Cover &t) { t.picture("Jazz/FRONT.BMP", kBlue); },
         "Jazz", true, 1, kBlue, "Jazz/FRONT.BMP", "1/0", kBlue},
        {"folder.jpg after the design's names: the cover; without a twin the user's wallpaper",
         [](Cover &t) { t.picture("Jazz/folder.jpg", kRed); }, "Jazz", true, 2, kRed, user, "0/1", 0},
        {"Folder.JPG in the parent of CD1, its bitmap twin the wallpaper",
         [](Cover &t) {
             t.picture("Album/Folder.JPG", kRed);
             t.picture("Album/FOLDER.bmp", kBlue);
             t.folder("Album/CD1");
         },
         "Album/CD1", true, 2, kRed, "Album/FOLDER.bmp", "2/0", kBlue},
        {"the design's names along the whole chain before folder.jpg",
         [](Cover &t) {
             t.picture("Miles/folder.jpg", kRed);
             t.picture("Miles/Kind of Blue/front.jpg", kBlue);
         },
         "Miles/Kind of Blue", false, 2, kBlue, user, "0/1", 0},
        {"folder before cover before album before albumart",
         [](Cover &t) {
             t.picture("Jazz/albumart_small.jpg", kYellow);
             t.picture("Jazz/album.jpeg", kBlue);
             t.picture("Jazz/Cover.png", kRed);
         },
         "Jazz", false, 2, kRed, user, "0/1", 0},
        {"folder.jpeg's bitmap twin is folder.bmp",
         [](Cover &t) {
             t.picture("Jazz/folder.jpeg", kRed);
             t.picture("Jazz/folder.bmp", kBlue);
         },
         "Jazz", true, 2, kRed, "Jazz/folder.bmp", "2/0", kBlue},
        {"the root's picture comes before the album's own",
         [](Cover &t) {
             t.picture("front.bmp", kYellow);
             t.picture("Jazz/front.bmp", kRed);
         },
         "Jazz", true, 0, kYellow, "front.bmp", "0/0", kYellow},
        {"the artist's picture comes before the album's",
         [](Cover &t) {
             t.picture("Miles/frt.bmp", kBlue);
             t.picture("Miles/Kind of Blue/front.bmp", kRed);
         },
         "Miles/Kind of Blue", true, 2, kBlue, "Miles/frt.bmp", "2/0", kBlue},
        {"an album that is the root itself", [](Cover &t) { t.picture("front.bmp", kBlue); }, "", true, 2, kBlue,
         "front.bmp", "2/0", kBlue},
        {"style unchanged: the album's bitmap in the user's style",
         [](Cover &t) { t.picture("Jazz/front.bmp", kBlue); }, "Jazz", true, -1, kBlue, "Jazz/front.bmp", "0/1", kBlue},
        {"option off: the cover shows, the desktop is never touched",
         [](Cover &t) { t.picture("Jazz/front.bmp", kBlue); }, "Jazz", false, 2, kBlue, user, "0/1", 0},
        {"name order decides within a folder, without regard to case",
         [](Cover &t) {
             t.picture("Jazz/z_front.jpg", kRed);
             t.picture("Jazz/B_front.jpg", kBlue);
             t.picture("Jazz/a_front.jpg", kYellow);
         },
         "Jazz", false, 2, kYellow, user, "0/1", 0},
        {"the patterns' order before the names' order",
         [](Cover &t) {
             t.picture("Jazz/a_frt.jpg", kRed);
             t.picture("Jazz/z_front.jpg", kBlue);
         },
         "Jazz", false, 2, kBlue, user, "0/1", 0},
        {"a folder, a pipe and a hidden file of the right name are no pictures",
         [](Cover &t) {
             t.folder("Jazz/front.jpg");
             t.fifo("Jazz/afront.jpg");
             t.picture("Jazz/.front.bmp", kRed);
             t.picture("Jazz/frt.bmp", kBlue);
         },
         "Jazz", true, 2, kBlue, "Jazz/frt.bmp", "2/0", kBlue},
        {"a damaged picture: the disc, the next one is not tried, no wallpaper from it",
         [](Cover &t) {
             t.damaged("Jazz/a_front.jpg");
             t.picture("Jazz/a_front.bmp", kBlue);
             t.picture("Jazz/b_front.jpg", kRed);
         },
         "Jazz", true, 2, 0, user, "0/1", 0},
        {"a picture with a 20000 x 20000 header is a damaged one",
         [](Cover &t) {
             QByteArray h(54, '\0');
             h[0] = 'B', h[1] = 'M', h[10] = 54, h[14] = 40, h[26] = 1, h[28] = 24;
             qToLittleEndian<qint32>(20000, h.data() + 18);
             qToLittleEndian<qint32>(20000, h.data() + 22);
             t.writeRaw("Jazz/front.bmp", h);
         },
         "Jazz", true, 2, 0, user, "0/1", 0},
        {"an album nine levels down: the whole chain up to the root",
         [](Cover &t) {
             t.picture("1/2/3/4/5/6/7/8/front.bmp", kBlue);
             t.picture("1/2/3/4/5/6/7/8/9/front.jpg", kRed);
         },
         "1/2/3/4/5/6/7/8/9", true, 2, kBlue, "1/2/3/4/5/6/7/8/front.bmp", "2/0", kBlue},
        {"the root's picture for an album nine levels down",
         [](Cover &t) {
             t.picture("frt.jpg", kGrey);
             t.folder("1/2/3/4/5/6/7/8/9");
         },
         "1/2/3/4/5/6/7/8/9", true, 2, kGrey, user, "0/1", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        end();
        begin(QString::fromUtf8(c.what));
        c.lay(*this);
        app->own<PlayerState>().WallpaperStyleOpt = c.styleOpt;
        wallpaperOption(c.option);
        openAlbum(c.album);

        EXPECT_TRUE(near(coverColour(), c.cover)) << std::hex << coverColour();
        EXPECT_EQ(app->st.CoverFile.isEmpty(), c.cover == 0);
        EXPECT_EQ(desktop(), c.desktop == user ? userWallpaper : path(c.desktop));
        EXPECT_EQ(desktopStyle(), c.style);
        EXPECT_TRUE(near(rootColour(), c.root)) << std::hex << rootColour();
        EXPECT_TRUE(ui->messages.isEmpty()) << ui->messages.join(u'|').toStdString();
    }
}

// The picture in the track's own tag: after the design's names, before
// folder.jpg; it reaches the media controls as a file in the cache folder.
TEST_F(Cover, TheTracksOwnPicture)
{
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    const QString track = path("Jazz/01.mp3");
    ASSERT_TRUE(test::makeTone(track, test::cbr128(1.0)));
    QImage front(40, 40, QImage::Format_RGB32), other(40, 40, QImage::Format_RGB32);
    front.fill(kYellow);
    other.fill(kGrey);
    const QString frontPng = path("../front.png"), otherPng = path("../other.png");
    ASSERT_TRUE(front.save(frontPng, "PNG") && other.save(otherPng, "PNG"));
    QString out;
    ASSERT_TRUE(test::runTagger(QStringLiteral("import sys\n"
                                               "from mutagen.id3 import ID3, APIC\n"
                                               "t = ID3()\n"
                                               "for kind, f in ((0, sys.argv[3]), (3, sys.argv[2])):\n"
                                               "    t.add(APIC(encoding=3, mime='image/png', type=kind, desc=str(kind),"
                                               " data=open(f, 'rb').read()))\n"
                                               "t.save(sys.argv[1], v1=0, v2_version=3)\n"),
                                {track, frontPng, otherPng}, &out))
        << out.toStdString();
    picture("Jazz/folder.jpg", kRed);
    app->own<PlayerState>().PlayList = QStringList{QStringLiteral("01.mp3")};
    app->own<PlayerState>().PlayListIndex = 0;

    openAlbum("Jazz");
    EXPECT_TRUE(near(coverColour(), kYellow)) << std::hex << coverColour();
    const QString cached = app->st.CoverFile;
    EXPECT_TRUE(cached.startsWith(cache.path() + QStringLiteral("/tunewell/covers/"))) << cached.toStdString();
    QFile file(cached), png(frontPng);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly) && png.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), png.readAll());

    // The design's names still come first.
    picture("Jazz/front.jpg", kBlue);
    openAlbum("Jazz");
    EXPECT_TRUE(near(coverColour(), kBlue)) << std::hex << coverColour();

    // A track without a picture: folder.jpg.
    QFile::remove(path("Jazz/front.jpg"));
    ASSERT_TRUE(test::makeTone(track, test::cbr128(1.0)));
    openAlbum("Jazz");
    EXPECT_TRUE(near(coverColour(), kRed)) << std::hex << coverColour();
    EXPECT_EQ(app->st.CoverFile, path("Jazz/folder.jpg"));
    qunsetenv("XDG_CACHE_HOME");
}

TEST_F(Cover, TheSamePictureAgainIsNotLoadedAgain)
{
    picture("front.jpg", kRed);
    openAlbum("a");
    ASSERT_TRUE(near(coverColour(), kRed));
    ui->coverPicture = QImage(); // what the window shows stays as it is
    openAlbum("b");
    EXPECT_FALSE(app->st.CoverLoading);
    EXPECT_TRUE(ui->coverPicture.isNull());
    EXPECT_EQ(app->st.CoverFile, path("front.jpg"));
}

TEST_F(Cover, AScanTakesTheCoverAwayAndDropsAPictureStillLoading)
{
    picture("a/front.jpg", kRed);
    openAlbum("a");
    ASSERT_FALSE(app->st.CoverFile.isEmpty());
    picture("b/front.jpg", kBlue);
    folder("b");
    app->own<PlayerState>().List1 = QStringList{path("b")};
    GetPic(*app); // starts loading b's picture
    clearCoverPicture(*app);
    EXPECT_TRUE(ui->coverPicture.isNull());
    EXPECT_TRUE(app->st.CoverFile.isEmpty());
    EXPECT_TRUE(app->st.AlbumWallpaper.isEmpty());
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui->coverPicture.isNull()) << "the picture that was loading belongs to the old collection";
}

TEST_F(Cover, CandidateFolders)
{
    const struct {
        QString root, album;
        QStringList folders;
    } rows[] = {
        {"/music", "/music/Jazz/Blue", {"/music/Jazz/", "/music/", "/music/Jazz/Blue/"}},
        {"/music", "/music", {"/music/"}},
        {"/", "/Jazz", {"/", "/Jazz/"}},
        {"/", "/", {"/"}},
        {"/m",
         "/m/1/2/3/4/5/6/7/8/9",
         {"/m/1/2/3/4/5/6/7/8/", "/m/1/2/3/4/5/6/7/", "/m/1/2/3/4/5/6/", "/m/1/2/3/4/5/", "/m/1/2/3/4/", "/m/1/2/3/",
          "/m/1/2/", "/m/1/", "/m/", "/m/1/2/3/4/5/6/7/8/9/"}},
    };
    for (const auto &r : rows)
        EXPECT_EQ(coverFolders(r.album, static_cast<int>(FixPath(r.root).size())), r.folders) << r.album.toStdString();
}
