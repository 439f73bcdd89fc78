// An album as the program plays it (silent sink, real timing): each track
// follows the one before in the same run, the display follows each join
// when it is heard, and a key in the middle plays what it chooses.
#include "albums/stepping.h"
#include "core/keypress.h"
#include "support/playerfixture.h"

#include <QElapsedTimer>

using namespace tw;
using Where = std::pair<int, int>;

class Gapless : public test::PlayerFixture {};

TEST_F(Gapless, AlbumPlaysOnAndTheDisplayFollowsEachJoin)
{
    music.addAlbum("a", 3); // tracks of two seconds
    music.addAlbum("b", 1);
    QElapsedTimer clock;
    clock.start();
    start();
    ASSERT_EQ(where(), Where(0, 0));
    EXPECT_EQ(player.NextFileName(), music.path("a/02.mp3"));

    // The join comes when the first track has been heard, not earlier.
    ASSERT_TRUE(test::waitFor([&] { return where() == Where(0, 1); }, 6000));
    EXPECT_NEAR(clock.elapsed() / 1000.0, 2.0, 0.4);
    EXPECT_EQ(player.FileName(), music.path("a/02.mp3"));
    EXPECT_EQ(player.PlayState(), 2);
    EXPECT_LT(player.CurrentPosition(), 0.4);
    EXPECT_EQ(text(Label::LbTrack), "Track 2 of 3");
    EXPECT_EQ(text(Label::LbTrackName), "02");
    EXPECT_EQ(loader->windowTitle(), "02");
    EXPECT_EQ(player.NextFileName(), music.path("a/03.mp3"));
    EXPECT_TRUE(showsFace(HotSpot::HsPlay, Face::Pplay, 1));

    // B in the middle of a track that followed: the track B chooses, from
    // its start, and the one after it prepared.
    ASSERT_TRUE(test::waitFor([&] { return player.CurrentPosition() > 0.8; }, 3000));
    KeyPress(*app, Cmd::NextTrack);
    EXPECT_EQ(where(), Where(0, 2));
    EXPECT_EQ(player.FileName(), music.path("a/03.mp3"));
    EXPECT_LT(player.CurrentPosition(), 0.2);
    EXPECT_EQ(player.NextFileName(), music.path("b/01.mp3"));

    // The last track of the album: the next album follows.
    ASSERT_TRUE(test::waitFor([&] { return where() == Where(1, 0); }, 6000));
    EXPECT_EQ(player.FileName(), music.path("b/01.mp3"));
    EXPECT_EQ(player.PlayState(), 2);
    EXPECT_EQ(text(Label::LbTrack), "Track 1 of 1");
    EXPECT_EQ(player.NextFileName(), music.path("a/01.mp3"));
}

// B while a prepared track waits: the prepared track is the one chosen and
// starts from its beginning; repeat prepares the same track again.
TEST_F(Gapless, KeysPlayWhatTheyChooseWhateverWasPrepared)
{
    music.addAlbum("a", 3);
    start();
    ASSERT_TRUE(test::waitFor([&] { return player.CurrentPosition() > 0.5; }, 3000));
    KeyPress(*app, Cmd::NextTrack);
    EXPECT_EQ(player.FileName(), music.path("a/02.mp3"));
    EXPECT_LT(player.CurrentPosition(), 0.2);
    KeyPress(*app, Cmd::Repeat);
    EXPECT_EQ(player.NextFileName(), music.path("a/02.mp3"));
    // Under repeat the track follows itself, and goes on at once.
    ASSERT_TRUE(test::waitFor([&] { return player.CurrentPosition() > 1.5; }, 4000));
    ASSERT_TRUE(test::waitFor([&] { return player.CurrentPosition() < 0.5 && player.PlayState() == 2; }, 3000));
    EXPECT_EQ(where(), Where(0, 1));
    EXPECT_EQ(player.NextFileName(), music.path("a/02.mp3"));
    KeyPress(*app, Cmd::PrevTrack); // Z under repeat restarts the track
    EXPECT_EQ(where(), Where(0, 1));
    EXPECT_LT(player.CurrentPosition(), 0.2);
}
