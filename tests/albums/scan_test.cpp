#include "albums/scan.h"

#include "base/app.h"
#include "core/timer.h"
#include "platform/fileattr.h"
#include "platform/mediaplayer.h"
#include "platform/paths.h"
#include "support/fakedisplay.h"
#include "support/mp3gen.h"
#include "support/qtapp.h"
#include "support/rawnames.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace tw;

namespace {

// The scan looks at names only, so empty files stand in for MP3 files here.
void touch(const QString &path) { ASSERT_TRUE(test::writeFile(path, {})); }

bool setDosAttrib(const QString &path, int attrs) { return setFileAttributes(path, attrs); }

class Scan : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureCoreApp(); }
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }

    void TearDown() override { test::removeContents(tmp.path()); } // names Qt cannot spell too
    QString path(const QString &rel) const { return tmp.path() + "/" + rel; }
    void touchBytes(const QByteArray &rel)
    {
        ASSERT_TRUE(test::writeFileBytes(tmp.path(), rel)) << rel.toHex().toStdString();
    }
    void scan(const QString &rel = {})
    {
        ScanCollection(app, rel.isEmpty() ? tmp.path() : path(rel));
        BuildAlbumNames(app);
    }
    QStringList relativeAlbums() const
    {
        QStringList out;
        for (const QString &a : app.st.List1)
            out << a.mid(tmp.path().size());
        return out;
    }

    QTemporaryDir tmp;
    test::FakeDisplay ui;
    MediaPlayer player;
    App app{ui, player};
};

} // namespace

TEST_F(Scan, FindsAlbumsSortedWithoutRegardToCase)
{
    touch(path("root.mp3"));
    touch(path("b/x.MP3"));
    touch(path("A/y.mp3"));
    touch(path("A/deeper/z.mp3"));
    touch(path("C/notes.txt")); // no MP3: not an album
    touch(path("C/sub/w.mp3")); // but its subfolder is
    ASSERT_TRUE(QDir().mkpath(path("empty")));
    scan();
    EXPECT_EQ(relativeAlbums(), (QStringList{"", "/A", "/A/deeper", "/b", "/C/sub"}));
    EXPECT_EQ(app.st.Dir1, tmp.path());
    EXPECT_EQ(app.st.RootLen, tmp.path().size() + 1);
    EXPECT_EQ(app.st.AlbumNames.toStringList(), (QStringList{"", "/A", "/A/deeper", "/b", "/C/sub", ""}));
    EXPECT_EQ(ui.text(Label::LbAlbum), "完成");
    EXPECT_TRUE(ui.albumButtons[0].visible);
    EXPECT_EQ(ui.albumButtons[0].toolTip, tmp.path()); // the root album's button names the root
    EXPECT_EQ(ui.albumButtons[4].toolTip, path("C/sub"));
    EXPECT_FALSE(ui.albumButtons[5].visible);
    EXPECT_EQ(ui.pointer, Pointer::Default);
}

// The walk goes through subfolders in album-list order and keeps the album
// list, at every moment, the beginning of the list the whole walk gives, so
// that album 0 can be opened as soon as nothing can sort before it. Names
// that sort before a folder's own subfolders (" " and "-" come before "/"),
// names equal but for case, stray bytes and hidden folders decide when.
TEST_F(Scan, AlbumZeroIsCertainAsSoonAsNothingCanSortBeforeIt)
{
    const struct {
        const char *what;
        QList<QByteArray> files;
        bool certainEarly;
    } rows[] = {
        {"a folder before its neighbours", {"A/1.mp3", "A b/2.mp3", "A/c/3.mp3", "B/4.mp3", "B-x/5.mp3"}, true},
        {"a neighbour sorts before the subfolder", {"A/c/3.mp3", "A b/2.mp3"}, false},
        {"the root", {"r.mp3", "x/1.mp3", "y/2.mp3"}, true},
        {"names equal but for case", {"JAZZ/x/1.mp3", "Jazz/2.mp3", "jazz/3.mp3", "jazz/y/4.mp3"}, true},
        {"a hidden folder first", {".a/1.mp3", "b/2.mp3", "c/3.mp3"}, true},
        {"stray bytes", {"caf\xe9/1.mp3", "cafe/2.mp3", "caf/3.mp3", "d/4.mp3"}, true},
        {"one album", {"only/1.mp3"}, false},
    };
    // The order by the toolkit's own comparison.
    const auto reference = [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        test::removeContents(tmp.path());
        QStringList expected;
        for (const QByteArray &file : r.files) {
            touchBytes(file);
            const QByteArray folder = file.left(file.lastIndexOf('/') + 1).chopped(1);
            const QString album =
                fromNativePath(QFile::encodeName(tmp.path()) + (folder.isEmpty() ? "" : "/" + folder));
            if (!folder.startsWith('.') && !expected.contains(album))
                expected << album;
        }
        std::sort(expected.begin(), expected.end(), reference);
        QStringList whenCertain;
        int asked = 0;
        ScanCollection(app, tmp.path(), [&] {
            ++asked;
            whenCertain = app.st.List1.toStringList();
            return true;
        });
        EXPECT_EQ(app.st.List1.toStringList(), expected);
        EXPECT_EQ(asked, r.certainEarly ? 1 : 0);
        if (asked) {
            ASSERT_FALSE(whenCertain.isEmpty());
            EXPECT_LT(whenCertain.size(), expected.size());
            EXPECT_EQ(whenCertain, expected.mid(0, whenCertain.size()));
        }
        EXPECT_EQ(ui.text(Label::LbAlbum), "完成");
        EXPECT_EQ(ui.pointer, Pointer::Default);
        EXPECT_EQ(ui.albumButtons[0].toolTip, expected[0]);
    }
}

TEST_F(Scan, HiddenFilesAndFoldersAreLeftOut)
{
    touch(path("dot/.hidden.mp3"));
    touch(path(".dotfolder/a.mp3"));
    touch(path("dos/a.mp3"));
    touch(path("dosfolder/a.mp3"));
    touch(path("archived/a.mp3"));
    touch(path("archived/inner/b.mp3"));
    if (!setDosAttrib(path("dos/a.mp3"), AttrHidden) || !setDosAttrib(path("dosfolder"), AttrSystem)
        || !setDosAttrib(path("archived"), AttrArchive))
        GTEST_SKIP() << "no extended attributes on this file system";
    scan();
    // A folder with the archive mark is still a folder, and is walked.
    EXPECT_EQ(relativeAlbums(), (QStringList{"/archived", "/archived/inner"}));
}

TEST_F(Scan, LinkLoopsAndDeepTreesEnd)
{
    touch(path("a/b/song.mp3"));
    ASSERT_TRUE(QFile::link(path("a"), path("a/b/back"))); // a loop
    ASSERT_TRUE(QFile::link(path("a/b"), path("again")));  // the same album by another name
    QString deep = "deep";
    for (int i = 0; i < 900; ++i)
        deep += "/d";
    touch(path(deep + "/bottom.mp3"));
    scan();
    ASSERT_EQ(app.st.List1.size(), 2);
    EXPECT_TRUE(app.st.List1.contains(path(deep)));
    EXPECT_TRUE(app.st.List1.contains(path("a/b")) != app.st.List1.contains(path("again")));
}

TEST_F(Scan, NamesThatAreNotUtf8AreFoundWithTheirBytes)
{
    touchBytes("caf\xe9 album/01.mp3");
    touchBytes("x\xff/caf\xe9.mp3");
    touchBytes("x\xff/deeper\xfe/a.mp3");
    touch(path("ok/a.mp3"));
    scan();
    QList<QByteArray> found;
    for (const QString &album : app.st.List1)
        found << nativePath(album).mid(QFile::encodeName(tmp.path()).size());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (QList<QByteArray>{"/caf\xe9 album", "/ok", "/x\xff", "/x\xff/deeper\xfe"}));
    const int album = int(app.st.List1.indexOf(fromNativePath(QFile::encodeName(tmp.path()) + "/x\xff")));
    ASSERT_GE(album, 0);
    const QStringList tracks = File1(app.st.List1[album]);
    ASSERT_EQ(tracks.size(), 1);
    EXPECT_EQ(nativePath(tracks[0]), "caf\xe9.mp3");
}

TEST_F(Scan, ShutdownStopsTheWalk)
{
    for (int i = 0; i < 40; ++i)
        touch(path(QStringLiteral("a%1/b/t.mp3").arg(i)));
    // The user exits as soon as the window is let run during the scan.
    ui.onDoEvents = [this] { app.own<PlayerState>().Exiting = true; };
    scan();
    EXPECT_TRUE(app.st.List1.isEmpty()) << app.st.List1.size() << " albums found after the exit";
}

TEST_F(Scan, ThirtyAlbumsShowTwentySevenButtons)
{
    for (int i = 0; i < 30; ++i)
        touch(path(QStringLiteral("album%1/t.mp3").arg(i, 2, 10, QChar('0'))));
    scan();
    ASSERT_EQ(app.st.List1.size(), 30);
    for (int i = 0; i < kAlbumButtons; ++i) {
        EXPECT_TRUE(ui.albumButtons[i].visible) << i;
        EXPECT_EQ(ui.albumButtons[i].toolTip, app.st.List1[i]) << i;
    }
}

TEST_F(Scan, ManyAlbumsKeepAllTheirNames)
{
    for (int i = 0; i < 1200; ++i)
        touch(path(QStringLiteral("a%1/t.mp3").arg(i, 4, 10, QChar('0'))));
    scan();
    ASSERT_EQ(app.st.List1.size(), 1200);
    ASSERT_EQ(app.st.AlbumNames.size(), 1201);
    EXPECT_EQ(app.st.AlbumNames[1199], "/a1199");
    EXPECT_EQ(app.st.AlbumNames[1200], "");
}

// A folder of more subfolders than are sorted in one stretch (the sort goes
// in runs and merges, the window let run between them) still comes out in
// one order: names differing in case and in length, made in a scrambled
// order, runs of uneven sizes.
TEST_F(Scan, AWideFolderComesOutInAlbumListOrder)
{
    constexpr int kFolders = 1300;
    QStringList expected;
    for (int i = 0; i < kFolders; ++i) {
        const int n = (i * 7919) % kFolders;
        const QString name = (n % 3 ? QStringLiteral("Album") : QStringLiteral("aLBUM")) + QString::number(n);
        touch(path(name + "/t.mp3"));
        expected << "/" + name;
    }
    std::sort(expected.begin(), expected.end(), lessNoCase);
    scan();
    EXPECT_EQ(relativeAlbums(), expected);
}

TEST_F(Scan, EmptyRootAndBadStartFolders)
{
    touch(path("music/a.mp3"));
    scan("music");
    ASSERT_EQ(app.st.List1.size(), 1);

    // A root without MP3 files.
    ASSERT_TRUE(QDir().mkpath(path("nothing")));
    scan("nothing");
    EXPECT_TRUE(app.st.List1.isEmpty());
    EXPECT_EQ(ui.text(Label::LbAlbum), "该位置没有任何MP3文件!");
    EXPECT_FALSE(ui.albumButtons[0].visible);
    EXPECT_TRUE(ui.messages.isEmpty());

    scan("music");
    // A missing folder and a file: a message that names it, and the
    // previous collection stays. No search is shown as going on.
    touch(path("file.mp3"));
    const struct {
        const char *rel, *message;
    } bad[] = {
        {"missing", "Error in Path >No such file or directory"},
        {"file.mp3", "Error in Path >Not a directory"},
    };
    for (const auto &b : bad) {
        ui.messages.clear();
        scan(b.rel);
        EXPECT_EQ(ui.messages, QStringList{QString(b.message) + '\n' + path(b.rel)});
        EXPECT_EQ(app.st.List1.toStringList(), QStringList{path("music")});
        EXPECT_EQ(app.st.Dir1, path("music"));
        EXPECT_EQ(ui.text(Label::LbAlbum), "该位置没有任何MP3文件!");
    }
}

TEST_F(Scan, AFolderOfOtherSoundFilesSaysWhatItHolds)
{
    const struct {
        QStringList files;
        const char *says;
    } rows[] = {
        {{"flac/a/1.flac", "flac/a/cover.jpg"}, "该位置没有MP3文件, 只有FLAC文件!"},
        {{"ogg/1.OGG", "ogg/b/2.opus"}, "该位置没有MP3文件, 只有Ogg文件!"},
        {{"both/1.ogg", "both/x/2.Flac", "both/notes.txt"}, "该位置没有MP3文件, 只有FLAC/Ogg文件!"},
        {{"text/notes.txt", "text/a.mp3.part"}, "该位置没有任何MP3文件!"},
    };
    for (const auto &r : rows) {
        for (const QString &f : r.files)
            touch(path(f));
        const QString folder = r.files.first().section('/', 0, 0);
        scan(folder);
        EXPECT_TRUE(app.st.List1.isEmpty()) << folder.toStdString();
        EXPECT_EQ(ui.text(Label::LbAlbum), r.says) << folder.toStdString();
    }
    // One MP3 anywhere: the collection, whatever else is there.
    touch(path("both/x/3.mp3"));
    scan("both");
    EXPECT_EQ(ui.text(Label::LbAlbum), "完成");
}

TEST(RelativeNames, BelowTheRootFolderAndBelowAnother)
{
    EXPECT_EQ(relativeAlbumName("/", "/Jazz"), "Jazz");
    EXPECT_EQ(relativeAlbumName("/music", "/music/Jazz"), "/Jazz");
    EXPECT_EQ(relativeAlbumName("/music", "/music"), "");
}

// A folder that cannot be listed is skipped and the walk goes on, and a
// start folder that cannot be listed is refused. Root may list anything, so
// the scans run in a child process as an ordinary user.
TEST_F(Scan, UnreadableFolderIsSkipped)
{
    touch(path("a/1.mp3"));
    touch(path("locked/2.mp3"));
    touch(path("locked/inner/3.mp3"));
    touch(path("z/4.mp3"));
    QFile::setPermissions(tmp.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    for (const char *d : {"a", "z"})
        QFile::setPermissions(path(d), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                           | QFile::ExeOther);
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        ScanCollection(app, tmp.path());
        QByteArray out = relativeAlbums().join('|').toUtf8();
        // A start folder without permission is refused with its reason.
        ScanCollection(app, path("locked"));
        out += '\n' + ui.messages.join('|').toUtf8();
        [[maybe_unused]] auto n = ::write(fds[1], out.constData(), out.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray got;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        got.append(buf, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(got, "/a|/z\nError in Path >Permission denied\n" + path("locked").toUtf8());
}

// The timer's test looks at the root only when the kernel says something on
// the way to it changed: each way of losing it must still be seen, at the
// latest by the tick after the kernel's word came in.
TEST_F(Scan, LostDriveTest)
{
    touch(path("up/music/a.mp3"));
    scan("up/music");
    EXPECT_FALSE(driveLost(app));
    app.own<PlayerState>().Dir1Device += 1; // another file system mounted where the root was
    EXPECT_TRUE(driveLost(app));
    app.own<PlayerState>().Dir1Device -= 1;
    EXPECT_FALSE(driveLost(app));
    touch(path("up/music/b.mp3")); // a change inside is no loss
    QTest::qWait(50);
    EXPECT_FALSE(driveLost(app));

    const struct {
        const char *how;
        std::function<bool()> lose;
    } ways[] = {
        {"deleted", [&] { return QDir(path("up/music")).removeRecursively(); }},
        {"renamed", [&] { return QDir().rename(path("up/music"), path("up/moved")); }},
        {"a folder above renamed", [&] { return QDir().rename(path("up"), path("down")); }},
    };
    for (const auto &w : ways) {
        test::removeContents(tmp.path());
        touch(path("up/music/a.mp3"));
        scan("up/music");
        ASSERT_FALSE(driveLost(app)) << w.how;
        ASSERT_TRUE(w.lose()) << w.how;
        EXPECT_TRUE(test::waitFor([&] { return driveLost(app); }, 2000)) << w.how;
    }
}

TEST_F(Scan, HoldsAlbumLooksBelowForTheFirstVisibleMp3)
{
    EXPECT_FALSE(holdsAlbum(tmp.path()));
    touch(path("a/b/.hidden.mp3"));
    touch(path("a/b/notes.txt"));
    ASSERT_EQ(::symlink(QFile::encodeName(tmp.path()).constData(), QFile::encodeName(path("a/loop")).constData()), 0);
    EXPECT_FALSE(holdsAlbum(tmp.path())); // hidden files do not count; the loop ends
    touch(path("a/b/c/d/track.MP3"));
    EXPECT_TRUE(holdsAlbum(tmp.path()));
    EXPECT_TRUE(holdsAlbum(path("a/b/c/d/")));
    EXPECT_FALSE(holdsAlbum(path("missing")));
}
