// Tracks that cannot be played: an empty file, one that is no MP3, one the
// player gives up on after opening it. The player goes on in the direction
// it was going and shows nothing of the track before; it stops only when
// nothing it can reach plays.
#include "albums/random.h"
#include "albums/stepping.h"
#include "core/keypress.h"
#include "core/timer.h"
#include "support/logcapture.h"
#include "support/playerfixture.h"

using namespace tw;

namespace {

class TrackSkip : public test::PlayerFixture {
protected:
    // Album "a": 01 and 03 play, 02 is empty.
    void albumWithAHole()
    {
        music.addAlbum("a", 2, {"01.mp3", "03.mp3"});
        music.addFile("a/02.mp3", QByteArray());
    }
    // The labels, the caption and the total time as they show one track.
    void expectShows(const char *name, const char *kbps, const char *total)
    {
        EXPECT_EQ(text(Label::LbTrackName), name);
        EXPECT_EQ(loader->windowTitle(), name);
        EXPECT_EQ(text(Label::KBPS), kbps);
        EXPECT_EQ(text(Label::LbTotal), total);
    }
    // Loads stop within a few seconds: then none for half a second.
    bool settled()
    {
        int quiet = 0;
        for (int round = 0; round < 50 && quiet < 5; ++round) {
            const quint64 serial = app->st.LoadSerial;
            test::waitFor([] { return false; }, 100);
            quiet = app->st.LoadSerial == serial ? quiet + 1 : 0;
        }
        return quiet >= 5;
    }
};

} // namespace

TEST_F(TrackSkip, AnEmptyTrackIsSkippedAtTheEndOfTheOneBefore)
{
    albumWithAHole();
    start();
    ASSERT_TRUE(plays(0, 0));
    // 01 plays to its end; the player goes on over 02 to 03.
    ASSERT_TRUE(test::waitFor([&] { return where() == std::make_pair(0, 2); }, 8000));
    ASSERT_TRUE(plays(0, 2));
    ASSERT_TRUE(test::waitFor([&] { return text(Label::LbTotal) == "00:02"; }, 3000));
    expectShows("03", "128", "00:02");
    EXPECT_EQ(text(Label::LbTrack), "Track 3 of 3");
}

TEST_F(TrackSkip, EitherDirectionShowingTheSkippedTrackMeanwhile)
{
    albumWithAHole();
    start();
    ASSERT_TRUE(plays(0, 0));
    ASSERT_TRUE(test::waitFor([&] { return text(Label::LbTotal) == "00:02"; }, 3000));

    NextTrack(*app);
    // Until the skip: 02 itself, and nothing of 01 (its rates, its length).
    EXPECT_EQ(where(), std::make_pair(0, 1));
    expectShows("02", "", "--:--");
    EXPECT_EQ(text(Label::KHZ), "");
    ASSERT_TRUE(plays(0, 2));

    PrevTrack(*app); // backwards over it
    ASSERT_TRUE(plays(0, 0));
    EXPECT_TRUE(settled());
    EXPECT_EQ(where(), std::make_pair(0, 0));

    // Chosen in the list by the user: on to the next one.
    selectTrack(*app, 1);
    ASSERT_TRUE(plays(0, 2));
}

TEST_F(TrackSkip, BackwardsOverTheFirstTrackToTheAlbumBefore)
{
    music.addAlbum("a", 2);
    music.addFile("b/01.mp3", QByteArray(4096, 'x')); // no MP3 at all
    music.addAlbum("b", 1, {"02.mp3"});
    start();
    ASSERT_TRUE(plays(0, 0));
    OpenAlbum(*app, 1); // b/01 cannot play: b/02
    ASSERT_TRUE(plays(1, 1));
    PrevTrack(*app);
    PrevTrack(*app); // b/01 cannot play: a's last track
    ASSERT_TRUE(plays(0, 1));
}

TEST_F(TrackSkip, RandomPlayKeepsTheFileAndSkipsItBothWays)
{
    albumWithAHole();
    music.addAlbum("b", 2);
    start();
    KeyPress(*app, Cmd::RandomCollection); // random play over the whole collection
    ASSERT_TRUE(app->modes.RandomOn());
    const QStringList &order = app->st.RandomList;
    ASSERT_EQ(order.size(), 5);
    const int hole = static_cast<int>(order.indexOf("00000001"));
    ASSERT_GE(hole, 0);
    const int n = static_cast<int>(order.size());
    const auto entry = [&](int pos) {
        const QString &e = order[(pos + n) % n];
        return std::make_pair(randomEntryAlbum(e), randomEntryTrack(e));
    };

    app->own<PlayerState>().RandomPos = (hole - 1 + n) % n;
    NextTrack(*app);
    ASSERT_TRUE(test::waitFor([&] { return app->st.RandomPos == (hole + 1) % n; }, 5000));
    ASSERT_TRUE(plays(entry(hole + 1).first, entry(hole + 1).second));

    PrevTrack(*app); // onto the hole again, from the other side
    ASSERT_TRUE(test::waitFor([&] { return app->st.RandomPos == (hole - 1 + n) % n; }, 5000));
    ASSERT_TRUE(plays(entry(hole - 1).first, entry(hole - 1).second));
    EXPECT_EQ(order.size(), 5);
}

TEST_F(TrackSkip, NothingPlayableStopsWithoutEndlessLoopAndSaysSo)
{
    music.addFile("a/01.mp3", QByteArray());
    music.addFile("a/02.mp3", QByteArray(4096, 'x'));
    music.addFile("b/01.mp3", QByteArray());
    QStringList lines;
    bool stopped = false;
    {
        const test::LogCapture log("tunewell.audio");
        start();
        stopped = settled();
        lines = log.lines();
    }

    ASSERT_TRUE(stopped) << "still skipping after " << app->st.LoadSerial << " loads";
    EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);
    EXPECT_LE(app->st.LoadSerial, 5u); // each place once, and one more to see it came round
    ASSERT_GE(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter("cannot play").filter(music.path("a/02.mp3")).size() == 1)
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.last().contains("no track that can be played")) << lines.join('\n').toStdString();
    EXPECT_EQ(text(Label::KBPS), "");
    EXPECT_EQ(text(Label::LbTotal), "--:--");

    // The user's next step starts afresh, and stops again.
    NextTrack(*app);
    EXPECT_TRUE(settled());
    EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);
}

TEST_F(TrackSkip, RepeatOnABrokenTrackStops)
{
    albumWithAHole();
    start();
    ASSERT_TRUE(plays(0, 0));
    KeyPress(*app, Cmd::Repeat); // repeat
    ASSERT_TRUE(app->modes.RepeatOn());
    selectTrack(*app, 1);
    EXPECT_TRUE(settled());
    EXPECT_EQ(where(), std::make_pair(0, 1)); // the track repeated is this one: it stays
    EXPECT_NE(player.PlayState(), MediaPlayer::Playing);
    expectShows("02", "", "--:--");
}

TEST_F(TrackSkip, ATrackThePlayerGivesUpOnAfterOpeningItIsSkippedToo)
{
    music.addAlbum("a", 1);
    music.addLongTrack("a/02.mp3"); // it would play on for 15 s
    music.addAlbum("a", 1, {"03.mp3"});
    start();
    ASSERT_TRUE(plays(0, 0));
    selectTrack(*app, 1);
    emit player.Error(); // before it was ready: it cannot be played after all
    ASSERT_TRUE(plays(0, 2));

    // An error of a track that plays (the sound output, say) is no reason to skip.
    ASSERT_TRUE(test::waitFor([&] { return !app->st.AwaitingStream; }, 3000));
    emit player.Error();
    EXPECT_TRUE(settled());
    EXPECT_EQ(where(), std::make_pair(0, 2));
}
