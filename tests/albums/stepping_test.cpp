#include "albums/random.h"
#include "albums/stepping.h"
#include "core/keypress.h"
#include "core/playback.h"
#include "skin/skin.h"
#include "skin/transblit.h"
#include "platform/paths.h"
#include "support/playerfixture.h"
#include "support/rawnames.h"

#include <QFile>

#include <functional>

using namespace tw;
using Where = std::pair<int, int>;

class Stepping : public test::PlayerFixture {};

TEST_F(Stepping, WrapAroundAtBothEnds)
{
    music.addAlbum("a", 2);
    music.addAlbum("b", 3);
    music.addAlbum("c", 1);
    start();
    EXPECT_EQ(where(), Where(0, 0));
    EXPECT_EQ(text(Label::LbTrack), "Track 1 of 2");

    // Each row: the position before, the step, the position after.
    const struct {
        Where from;
        void (*step)(App &);
        Where to;
    } rows[] = {
        {{0, 0}, NextTrack, {0, 1}},        {{0, 1}, NextTrack, {1, 0}}, // last track: next album
        {{2, 0}, NextTrack, {0, 0}},                                     // last track of the last album: album 0
        {{0, 0}, PrevTrack, {2, 0}},                                     // first of album 0: last album, last track
        {{1, 0}, PrevTrack, {0, 1}},        {{1, 2}, PrevTrack, {1, 1}},
        {{0, 1}, HsPrevAlbumClick, {2, 0}}, // previous album starts at its first track
        {{2, 0}, HsNextAlbumClick, {0, 0}}, {{1, 2}, NextAlbum, {2, 0}},
    };
    for (const auto &r : rows) {
        OpenAlbum(*app, r.from.first);
        selectTrack(*app, r.from.second);
        r.step(*app);
        EXPECT_EQ(where(), r.to) << r.from.first << "," << r.from.second;
        EXPECT_EQ(
            player.FileName(),
            music.path(
                QStringLiteral("%1/%2.mp3").arg(QChar('a' + r.to.first)).arg(r.to.second + 1, 2, 10, QChar('0'))));
    }
}

TEST_F(Stepping, RepeatTakesPrecedence)
{
    music.addAlbum("a", 2);
    music.addAlbum("b", 2);
    music.addAlbum("c", 2);
    start();
    selectTrack(*app, 1);
    KeyPress(*app, Cmd::RandomCollection); // random play across the collection
    ASSERT_TRUE(app->modes.RandomOn());
    const Where randomPlace = where();
    KeyPress(*app, Cmd::Repeat);
    ASSERT_TRUE(app->modes.RepeatOn());

    HsPrevAlbumClick(*app); // repeat: the track restarts, random play stays
    EXPECT_EQ(where(), randomPlace);
    EXPECT_TRUE(app->modes.RandomOn());
    // Each step restarts the track; the random order does not move (without
    // repeat, next alone would reach another entry, another track).
    const int randomPos = app->st.RandomPos;
    NextTrack(*app);
    EXPECT_EQ(where(), randomPlace);
    EXPECT_EQ(app->st.RandomPos, randomPos);
    PrevTrack(*app);
    EXPECT_EQ(where(), randomPlace);
    EXPECT_EQ(app->st.RandomPos, randomPos);

    HsNextAlbumClick(*app); // random play is left, the track restarts
    EXPECT_FALSE(app->modes.RandomOn());
    EXPECT_EQ(where(), randomPlace);

    const int other = (randomPlace.first + 1) % 3;
    HsAlbumClick(*app, other); // an album button opens its album even in repeat
    EXPECT_EQ(where(), Where(other, 0));
    HsAlbumClick(*app, other); // the current album's button does nothing
    EXPECT_EQ(where(), Where(other, 0));
}

TEST_F(Stepping, OneAlbumOneTrackAndTheEndOfEachTrack)
{
    music.addAlbum("only", 1);
    start();
    NextTrack(*app);
    EXPECT_EQ(where(), Where(0, 0));
    EXPECT_EQ(player.FileName(), music.path("only/01.mp3"));

    test::Collection three;
    three.addAlbum("x", 3);
    three.addAlbum("y", 1);
    ScanCollection(*app, three.root());
    BuildAlbumNames(*app);
    startFirstAlbum(*app);
    QList<Where> seen{where()};
    for (int i = 0; i < 3; ++i) {
        onEndOfStream(*app);
        seen << where();
    }
    EXPECT_EQ(seen, (QList<Where>{{0, 0}, {0, 1}, {0, 2}, {1, 0}}));
}

TEST_F(Stepping, PrevTrackWithNothingSelectedStaysInTheAlbum)
{
    music.addAlbum("a", 3);
    music.addAlbum("b", 1);
    start();
    app->own<PlayerState>().PlayListIndex = -1;
    PrevTrack(*app);
    EXPECT_EQ(where(), Where(0, 2));
    app->own<PlayerState>().PlayListIndex = -1;
    NextTrack(*app);
    EXPECT_EQ(where(), Where(0, 0));
}

TEST_F(Stepping, AlbumButtonsShowPresentAndCurrent)
{
    for (int i = 0; i < 40; ++i)
        music.addAlbum(QStringLiteral("album%1").arg(i, 2, 10, QChar('0')), 1);
    start();
    const Skin skin = defaultSkin();
    const FaceSpec spec = faceSpec(Face::PAlbum);
    // What button k must show: the plate with the album-present face, and
    // the current-album face over it for the current album only.
    const auto expected = [&](int k, bool current) {
        const QRect r = loader->hotSpot(HsAlbum(k))->geometry();
        QImage img = toPaintFormat(skin.plate).copy(r);
        TransBlit(img, 0, 0, toPaintFormat(skin.topBar), spec.normal.x(), spec.normal.y(), 10, 10);
        if (current)
            TransBlit(img, 0, 0, toPaintFormat(skin.topBar), spec.lit.x(), spec.lit.y(), 10, 10);
        return img;
    };
    const auto shown = [&](int k) {
        return toPaintFormat(loader->image()).copy(loader->hotSpot(HsAlbum(k))->geometry());
    };
    EXPECT_EQ(shown(0), expected(0, true));
    EXPECT_EQ(shown(1), expected(1, false));

    OpenAlbum(*app, 30); // an album without a button: none is lit
    for (int k = 0; k < kAlbumButtons; ++k)
        EXPECT_EQ(shown(k), expected(k, false)) << k;
}

// What is handed to the player to follow the current track is what
// NextTrack then plays, in every mode; intro mode hands over nothing.
TEST_F(Stepping, PreparedNextIsWhatNextTrackPlays)
{
    music.addAlbum("a", 2);
    music.addAlbum("b", 3);
    music.addAlbum("c", 1);
    start();
    const auto at = [&](int album, int track) {
        OpenAlbum(*app, album);
        selectTrack(*app, track);
    };
    const struct {
        const char *what;
        std::function<void()> set;
    } rows[] = {
        {"within an album", [&] { at(0, 0); }},
        {"the last track: the next album", [&] { at(0, 1); }},
        {"the last album: album 0", [&] { at(2, 0); }},
        {"repeat",
         [&] {
             at(1, 1);
             KeyPress(*app, Cmd::Repeat);
         }},
        {"repeat off again", [&] { KeyPress(*app, Cmd::Repeat); }},
        {"random across the collection", [&] { KeyPress(*app, Cmd::RandomCollection); }},
        {"random at its last entry",
         [&] {
             while (app->st.RandomPos + 1 < app->st.RandomList.size())
                 NextTrack(*app);
         }},
        {"random within the album",
         [&] {
             LeaveRandom(*app);
             at(1, 0);
             OptCurrantClick(*app);
         }},
        {"the next album from its last track",
         [&] {
             LeaveRandom(*app);
             at(0, 1);
             app->own<PlayerState>().StartAtLast = true;
             prepareNextTrack(*app);
         }},
    };
    for (const auto &r : rows) {
        r.set();
        const QString next = nextTrackPath(*app);
        EXPECT_FALSE(next.isEmpty()) << r.what;
        EXPECT_EQ(player.NextFileName(), next) << r.what;
        NextTrack(*app);
        EXPECT_EQ(player.FileName(), next) << r.what;
    }
    EXPECT_EQ(where(), Where(1, 2)); // the last row opened b at its last track

    KeyPress(*app, Cmd::Intro); // intro mode cuts tracks short: nothing follows
    EXPECT_EQ(player.NextFileName(), "");
    KeyPress(*app, Cmd::Intro);
    EXPECT_EQ(player.NextFileName(), music.path("c/01.mp3"));

    // An album emptied since the scan: nothing to prepare, nothing plays.
    for (const char *name : {"01.mp3", "02.mp3", "03.mp3"})
        QFile::remove(music.path(QStringLiteral("b/") + name));
    at(0, 1);
    EXPECT_EQ(nextTrackPath(*app), "");
    EXPECT_EQ(player.NextFileName(), "");
    NextTrack(*app);
    EXPECT_EQ(player.FileName(), music.path("a/02.mp3"));
}

TEST_F(Stepping, TheNextAlbumsNameNeedNotBeUtf8)
{
    music.addAlbum("a", 1);
    QFile first(music.path("a/01.mp3"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    ASSERT_TRUE(test::writeFileBytes(music.root(), "b\xff/01.mp3", first.readAll()));
    start();
    ASSERT_EQ(app->st.List1.size(), 2);
    const QByteArray expected = QFile::encodeName(music.root()) + "/b\xff/01.mp3";
    EXPECT_EQ(nativePath(nextTrackPath(*app)), expected);
    NextTrack(*app);
    EXPECT_EQ(where(), Where(1, 0));
    EXPECT_EQ(nativePath(player.FileName()), expected);
}
