/*
 * Tests playback through the player fixture: FormatTime's minutes:seconds text, the intro mode's
 * eleven-second cut, the timer tick that fills the position label and seek bar, seek-bar clicks,
 * drags and tooltips, the lit play/pause/stop button, and what the tick shows when nothing is
 * open. Most tests add a long track, start the app, wait for a known duration, then pause the
 * player. A position set with setCurrentPosition then stays put while Timer1Tick or a seek-bar
 * mouse call reads it. Seek-bar widths are pixels, times 15 to compare with twips.
 */
#include "albums/stepping.h"
#include "core/keypress.h"
#include "core/playback.h"
#include "core/timer.h"
#include "support/playerfixture.h"

#include <QLabel>

using namespace tw;

TEST(FormatTime, MinutesAndSecondsNeverRoundedUp)
{
    // Fractions are dropped, never rounded: 65.7 gives 01:05 and 59.99 gives 00:59. Minutes are
    // not capped at two digits, so 6000 gives 100:00, and -1 shows as 00:00.
    const struct {
        double t;
        const char *text;
    } rows[] = {
        {0, "00:00"},    {0.99, "00:00"}, {59.99, "00:59"}, {60, "01:00"},
        {65.7, "01:05"}, {605, "10:05"},  {6000, "100:00"}, {-1, "00:00"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(FormatTime(r.t), r.text) << r.t;
}

class Playback : public test::PlayerFixture {};

TEST_F(Playback, IntroEndsEachTrackAfterElevenSeconds)
{
    music.addLongTrack("a/1.mp3");
    music.addLongTrack("a/2.mp3");
    start();
    KeyPress(*app, Cmd::Intro);
    ASSERT_TRUE(app->modes.IntroOn());
    // At 10.5 and at exactly 11.0 the tick stays on track 0. At 11.2 it is past eleven seconds, so
    // the tick moves on to track 1.
    const struct {
        double position;
        int track;
    } rows[] = {{10.5, 0}, {11.0, 0}, {11.2, 1}};
    for (const auto &r : rows) {
        // Each row goes back to track 0, so an advance in an earlier row does not carry over.
        selectTrack(*app, 0);
        player.Pause(); // the position holds still while the tick looks at it
        player.setCurrentPosition(r.position);
        Timer1Tick(*app);
        EXPECT_EQ(app->st.PlayListIndex, r.track) << r.position;
    }
}

TEST_F(Playback, TimerShowsPositionAndTheBar)
{
    music.addLongTrack("a/1.mp3");
    start();
    // The duration reads 0 until the file's length is known, and the bar arithmetic below divides
    // by it.
    ASSERT_TRUE(test::waitFor([&] { return player.Duration() > 0; }, 5000));
    player.Pause();
    player.setCurrentPosition(7.5);
    Timer1Tick(*app);
    EXPECT_EQ(text(Label::LbPos), "00:07");
    const int length = loader->seekBarLengthTwips();
    const double duration = player.Duration();
    // The fill should be 7.5 s over the duration of the bar's twip length, within one pixel (15
    // twips).
    EXPECT_NEAR(loader->seekFill()->width() * 15, 7.5 / duration * length, 15);
    // The total label fills in later, so it is polled until it shows the long track's 00:15.
    ASSERT_TRUE(test::waitFor([&] { return text(Label::LbTotal) == "00:15"; }, 5000))
        << text(Label::LbTotal).toStdString();
}

TEST_F(Playback, SeekBarClicksAndToolTips)
{
    music.addLongTrack("a/1.mp3");
    start();
    ASSERT_TRUE(test::waitFor([&] { return player.Duration() > 0; }, 5000));
    player.Pause();
    const double duration = player.Duration();
    const int length = loader->seekBarLengthTwips();
    // A click is a press and a release at the same x, in twips.
    const auto click = [&](int x) {
        seekBarMouseDown(*app, x);
        seekBarMouseUp(*app, x);
    };

    player.setCurrentPosition(1.0);
    // Half the bar's length seeks to half the duration.
    click(length / 2);
    EXPECT_NEAR(player.CurrentPosition(), duration / 2, 0.1);
    seekBarMouseMove(*app, length / 4);
    // Hovering puts the time under the pointer, here a quarter of the duration, in the bar's
    // tooltip.
    EXPECT_EQ(loader->seekBack()->toolTip(), FormatTime(duration / 4));
    click(0); // x = 0 while playing: the start
    EXPECT_NEAR(player.CurrentPosition(), 0, 0.05);

    // The bar's last twips ask for no more than the end of the track.
    player.setCurrentPosition(1.0);
    // The x is 60 twips (4 pixels) past the bar's end, yet the seek may land no later than the
    // duration plus 0.05 s.
    click(length + 60);
    EXPECT_LE(player.CurrentPosition(), duration + 0.05);

    KeyPress(*app, Cmd::Stop); // stopped at 0: a click does nothing
    click(length / 2);
    // Exact equality: a click while stopped must not move the position at all.
    EXPECT_EQ(player.CurrentPosition(), 0.0);
}

TEST_F(Playback, SeekBarFollowsADragAndSeeksWhereItIsLetGo)
{
    music.addLongTrack("a/1.mp3");
    start();
    ASSERT_TRUE(test::waitFor([&] { return player.Duration() > 0; }, 5000));
    player.Pause();
    player.setCurrentPosition(1.0);
    const double duration = player.Duration();
    const int length = loader->seekBarLengthTwips();
    const auto fillTwips = [&] { return loader->seekFill()->width() * 15; };

    seekBarMouseDown(*app, length / 4);
    EXPECT_NEAR(player.CurrentPosition(), 1.0, 0.05); // held: no seek yet
    // A press moves the fill to the pointer at once, within one pixel.
    EXPECT_NEAR(fillTwips(), length / 4, 15);
    seekBarMouseMove(*app, length * 3 / 4);
    Timer1Tick(*app); // the timer leaves a held bar where the pointer is
    EXPECT_NEAR(fillTwips(), length * 3 / 4, 15);
    EXPECT_EQ(loader->seekBack()->toolTip(), FormatTime(duration * 3 / 4));
    // The position stays put during the drag.
    EXPECT_NEAR(player.CurrentPosition(), 1.0, 0.05);
    seekBarMouseUp(*app, length * 3 / 4);
    // Only the release seeks, to three quarters of the duration.
    EXPECT_NEAR(player.CurrentPosition(), duration * 3 / 4, 0.1);
    Timer1Tick(*app);
    EXPECT_NEAR(fillTwips(), length * 3 / 4, 15); // and the player's place again from here

    // A move without a press only shows the time there.
    seekBarMouseMove(*app, length / 8);
    Timer1Tick(*app);
    // With no press held, the move changes only the tooltip, and the fill keeps following the
    // player.
    EXPECT_NEAR(fillTwips(), length * 3 / 4, 15);
    seekBarMouseUp(*app, length / 8);
    // A release with no press before it does not seek.
    EXPECT_NEAR(player.CurrentPosition(), duration * 3 / 4, 0.1);
}

TEST_F(Playback, ExactlyOneStateButtonIsLit)
{
    music.addAlbum("a", 1);
    start();
    // The test waits for Playing so that the first check sees the play face lit.
    ASSERT_TRUE(test::waitFor([&] { return player.PlayState() == MediaPlayer::Playing; }, 3000));
    const auto litButtons = [&] {
        QStringList lit;
        // Face index 1 is the lit face. Every lit button is gathered, so two lit at once would
        // show up as a failure.
        if (showsFace(HotSpot::HsPlay, Face::Pplay, 1))
            lit << "play";
        if (showsFace(HotSpot::HsPause, Face::Ppause, 1))
            lit << "pause";
        if (showsFace(HotSpot::HsStop, Face::Pstop, 1))
            lit << "stop";
        return lit;
    };
    EXPECT_EQ(litButtons(), QStringList{"play"});
    KeyPress(*app, Cmd::Pause);
    ASSERT_TRUE(test::waitFor([&] { return litButtons() == QStringList{"pause"}; }, 3000))
        << litButtons().join(',').toStdString();
    KeyPress(*app, Cmd::Stop);
    ASSERT_TRUE(test::waitFor([&] { return litButtons() == QStringList{"stop"}; }, 3000))
        << litButtons().join(',').toStdString();
    emit player.PlayStateChange(MediaPlayer::Stopped, 7); // a transient state lights nothing
    // After that state change none of the three faces is lit.
    EXPECT_EQ(litButtons(), QStringList{});
}

TEST_F(Playback, NegativePositionAndUnknownDuration)
{
    music.addAlbum("a", 1);
    start();
    player.Stop();
    player.setFileName(QString()); // nothing open: the position reads negative
    Timer1Tick(*app);
    // A negative position shows a bare colon and the track name !!!, and the fill stays at zero
    // width.
    EXPECT_EQ(text(Label::LbPos), ":");
    EXPECT_EQ(text(Label::LbTrackName), "!!!");
    EXPECT_EQ(loader->seekFill()->width(), 0);
    onNewStream(*app);
    // A new stream whose duration is not known shows --:-- as the total.
    EXPECT_EQ(text(Label::LbTotal), "--:--");
}
