#include "core/keymap.h"
#include "core/keypress.h"
#include "support/playerfixture.h"

#include <QKeyEvent>

using namespace tw;

TEST(KeyMap, QtKeysToCommandCodes)
{
    const auto K = [](int key, Qt::KeyboardModifiers m = Qt::NoModifier) { return virtualKeyCode(key, m); };
    const struct {
        int got, want;
    } rows[] = {
        {K(Qt::Key_B), 66},
        {K(Qt::Key_B, Qt::ShiftModifier), 66},
        {K(Qt::Key_B, Qt::ControlModifier), 66},
        {K(Qt::Key_0), 48},
        {K(Qt::Key_9), 57},
        {K(Qt::Key_ParenLeft, Qt::ShiftModifier), 57},
        {K(Qt::Key_Exclam, Qt::ShiftModifier), 49},
        {K(Qt::Key_5, Qt::KeypadModifier), 101}, // keypad digits have codes of their own
        {K(Qt::Key_Plus, Qt::KeypadModifier), 107},
        {K(Qt::Key_Minus, Qt::KeypadModifier), 109},
        {K(Qt::Key_Equal), 187},
        {K(Qt::Key_Plus), 187},
        {K(Qt::Key_Minus), 189},
        {K(Qt::Key_Underscore), 189},
        {K(Qt::Key_Comma), 188},
        {K(Qt::Key_Less), 188},
        {K(Qt::Key_Period), 190},
        {K(Qt::Key_Greater), 190},
        {K(Qt::Key_Slash), 191},
        {K(Qt::Key_Question), 191},
        {K(Qt::Key_Left), 37},
        {K(Qt::Key_Up), 38},
        {K(Qt::Key_Right), 39},
        {K(Qt::Key_Down), 40},
        {K(Qt::Key_Tab), 9},
        {K(Qt::Key_Backtab, Qt::ShiftModifier), 9},
        {K(Qt::Key_F1), 112},
    };
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(rows[i].got, rows[i].want) << "row " << i;
}

class Keys : public test::PlayerFixture {
protected:
    void press(int code) { KeyPress(*app, code); }
};

TEST_F(Keys, VolumeAndBalanceStayWithinTheirClamps)
{
    music.addAlbum("a", 1);
    start();
    const struct {
        int before, code, after;
    } volume[] = {
        {0, 57, -500},
        {0, 48, -5000},
        {-5000, 189, -5000},
        {-100, 187, 0},
        {0, 187, 0},
        {-2000, 189, -2100},
        {-700, 101, -700} /* keypad 5 */,
    };
    for (const auto &r : volume) {
        player.setVolume(r.before);
        press(r.code);
        EXPECT_EQ(player.Volume(), r.after) << r.before << " key " << r.code;
    }
    const struct {
        int before, code, after;
    } balance[] = {
        {5000, 39, 5000}, {4990, 39, 5000}, {0, 37, -50}, {-5000, 37, -5000}, {1234, 38, 0}, {-1234, 40, 0},
    };
    for (const auto &r : balance) {
        player.setBalance(r.before);
        press(r.code);
        EXPECT_EQ(player.Balance(), r.after) << r.before << " key " << r.code;
    }
}

TEST_F(Keys, TogglesFlipTheirFlagAndFace)
{
    music.addAlbum("a", 1);
    start();
    const struct {
        int code;
        HotSpot spot;
        Face face;
        std::function<bool()> on;
    } toggles[] = {
        {73, HotSpot::HsIntro, Face::Pintro, [&] { return app->st.IntroOn; }},
        {82, HotSpot::HsRepeat, Face::Prepeat, [&] { return app->st.RepeatOn; }},
        {77, HotSpot::HsMute, Face::Pmute, [&] { return player.Mute(); }},
    };
    for (const auto &t : toggles) {
        press(t.code);
        EXPECT_TRUE(t.on()) << t.code;
        EXPECT_TRUE(showsFace(t.spot, t.face, 1)) << t.code;
        press(t.code);
        EXPECT_FALSE(t.on()) << t.code;
        EXPECT_TRUE(showsFace(t.spot, t.face, 0)) << t.code;
    }
}

TEST_F(Keys, PauseStopAndDoubleSpeed)
{
    music.addLongTrack("a/1.mp3");
    start();
    ASSERT_TRUE(test::waitFor([&] { return player.PlayState() == MediaPlayer::Playing; }, 3000));
    press(67);
    EXPECT_EQ(player.PlayState(), MediaPlayer::Paused);
    press(67);
    EXPECT_EQ(player.PlayState(), MediaPlayer::Playing);
    press(86);
    EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);
    EXPECT_EQ(player.CurrentPosition(), 0.0);
    press(67); // pause never starts a stopped player
    EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);

    // X held on the focus holder: double speed until the key is let go.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_X, Qt::ShiftModifier);
    QCoreApplication::sendEvent(loader->focusHolder(), &down);
    EXPECT_EQ(player.Rate(), 2.0);
    EXPECT_EQ(player.PlayState(), MediaPlayer::Playing);
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(loader->focusHolder(), &repeat);
    EXPECT_EQ(player.Rate(), 2.0); // an auto-repeat is not a release
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(loader->focusHolder(), &up);
    EXPECT_EQ(player.Rate(), 1.0);
}

// X held: the server repeats it 25 times a second, marked as a repeat or as
// a release and a press with one stamp. Double speed stands from the first
// press; the repeats neither redo it nor tell the listeners of a change,
// while a held volume key goes on acting.
TEST_F(Keys, RepeatsOfAHeldXRedoNothingOtherKeysActAgain)
{
    music.addLongTrack("a/1.mp3");
    start();
    ASSERT_TRUE(test::waitFor([&] { return player.PlayState() == MediaPlayer::Playing; }, 3000));
    QObject listener;
    int changes = 0;
    QObject::connect(&app->events, &AppEvents::changed, &listener, [&] { ++changes; });
    const auto send = [&](QEvent::Type type, Qt::Key key, bool marked, quint64 stamp) {
        QKeyEvent e(type, key, Qt::NoModifier, QString(), marked);
        e.setTimestamp(stamp);
        QCoreApplication::sendEvent(loader->focusHolder(), &e);
    };
    send(QEvent::KeyPress, Qt::Key_X, false, 1000);
    ASSERT_EQ(player.Rate(), 2.0);
    const int afterPress = changes;
    for (quint64 stamp = 1040; stamp < 1200; stamp += 40) {
        send(QEvent::KeyRelease, Qt::Key_X, true, stamp); // marked
        send(QEvent::KeyPress, Qt::Key_X, true, stamp);
        send(QEvent::KeyRelease, Qt::Key_X, false, stamp + 20); // unmarked: told by its stamp
        send(QEvent::KeyPress, Qt::Key_X, false, stamp + 20);
    }
    EXPECT_EQ(changes, afterPress);
    EXPECT_EQ(player.Rate(), 2.0);
    EXPECT_EQ(player.PlayState(), MediaPlayer::Playing);
    send(QEvent::KeyRelease, Qt::Key_X, false, 1300);
    EXPECT_TRUE(test::waitFor([&] { return player.Rate() == 1.0; }, 2000));

    player.setVolume(-3000);
    send(QEvent::KeyPress, Qt::Key_Equal, false, 2000);
    send(QEvent::KeyPress, Qt::Key_Equal, true, 2040);
    EXPECT_EQ(player.Volume(), -2800);
    send(QEvent::KeyRelease, Qt::Key_Equal, false, 2100);
}

// What follows the last track of an album is the next album's first: read
// when a track loads or a mode changes, not again for a key that changes
// neither (X repeats 25 times a second while held).
TEST_F(Keys, WhatFollowsIsReadAgainOnlyWhenAModeOrAStepMayChangeIt)
{
    music.addAlbum("a", 1);
    music.addAlbum("b", 2);
    start();
    ASSERT_EQ(player.NextFileName(), music.path("b/01.mp3"));
    music.addAlbum("b", 1, {"00.mp3"});
    for (int code : {88, 88, 57, 39, 67, 67, 107})
        press(code);
    EXPECT_EQ(player.NextFileName(), music.path("b/01.mp3"));
    press(82); // repeat on and off again
    press(82);
    EXPECT_EQ(player.NextFileName(), music.path("b/00.mp3"));
}

TEST_F(Keys, FiveSecondSeeksKeepAwayFromTheEnds)
{
    music.addLongTrack("a/1.mp3");
    start();
    ASSERT_TRUE(test::waitFor([&] { return player.Duration() > 0; }, 5000));
    player.Pause();
    const double d = player.Duration();
    const struct {
        double before;
        int code;
        double after;
    } rows[] = {
        {2.0, 107, 7.0}, {d - 6.5, 107, d - 1.5}, {d - 5.5, 107, d - 5.5},
        {8.0, 109, 3.0}, {6.0, 109, 6.0},         {5.0, 109, 5.0},
    };
    for (const auto &r : rows) {
        player.setCurrentPosition(r.before);
        press(r.code);
        EXPECT_NEAR(player.CurrentPosition(), r.after, 0.05) << r.before << " key " << r.code;
    }
}

TEST_F(Keys, KeysWithoutACommandChangeNothing)
{
    music.addAlbum("a", 2);
    start();
    const auto before = where();
    const int volume = player.Volume();
    for (int code : {65, 68, 69, 70, 71, 72, 74, 75, 78, 79, 80, 81, 83, 84, 85, 89, 32, 13, 27, 112, 96, 105})
        press(code);
    EXPECT_EQ(where(), before);
    EXPECT_EQ(player.Volume(), volume);
    EXPECT_FALSE(app->st.IntroOn || app->st.RepeatOn || app->st.RandomOn);
}

TEST_F(Keys, StepsShowThePauseButtonReleased)
{
    music.addAlbum("a", 3);
    start();
    press(67);
    ASSERT_TRUE(test::waitFor([&] { return showsFace(HotSpot::HsPause, Face::Ppause, 1); }, 3000));
    press(66);
    EXPECT_TRUE(showsFace(HotSpot::HsPause, Face::Ppause, 0));
    EXPECT_EQ(where(), std::make_pair(0, 1));
}
