/*
 * Checks the player's keyboard handling: commandForKey's mapping from Qt keys and modifiers to
 * commands, then what each command does on a running player built by PlayerFixture. Commands reach
 * the player in two ways. press() hands a Cmd straight to KeyPress. key() and the tests' own
 * QKeyEvents go to the window's focus holder, so the key mapping and the handling of held and
 * repeated keys are exercised as well. The checks cover volume and balance clamps, toggles and
 * their faces, pause, stop and double speed, seek limits, how often listeners and the next-file
 * lookup are touched, and that keys without a command change nothing.
 */
#include "albums/random.h"
#include "albums/stepping.h"
#include "core/keymap.h"
#include "core/keypress.h"
#include "support/playerfixture.h"

#include <QKeyEvent>

#include <functional>

using namespace tw;

TEST(KeyMap, QtKeysToCommands)
{
    // Wraps commandForKey so each row reads as key plus optional modifiers; with no modifier given
    // it passes Qt::NoModifier.
    const auto K = [](int key, Qt::KeyboardModifiers m = Qt::NoModifier) { return commandForKey(key, m); };
    // An empty optional: the expected result for a key that maps to no command.
    const std::optional<Cmd> none;
    const struct {
        // Both sides are optionals, so a row can expect either a command or no command at all.
        std::optional<Cmd> got, want;
    } rows[] = {
        {K(Qt::Key_B), Cmd::NextTrack},
        {K(Qt::Key_B, Qt::ShiftModifier), Cmd::NextTrack},
        {K(Qt::Key_B, Qt::ControlModifier), Cmd::NextTrack},
        {K(Qt::Key_0), Cmd::Volume0},
        {K(Qt::Key_9), Cmd::Volume9},
        {K(Qt::Key_ParenLeft, Qt::ShiftModifier), Cmd::Volume9},
        {K(Qt::Key_Exclam, Qt::ShiftModifier), Cmd::Volume1},
        {K(Qt::Key_5, Qt::KeypadModifier), none}, // keypad digits have no command
        {K(Qt::Key_Asterisk, Qt::KeypadModifier), none},
        {K(Qt::Key_Plus, Qt::KeypadModifier), Cmd::SeekForward},
        {K(Qt::Key_Minus, Qt::KeypadModifier), Cmd::SeekBack},
        {K(Qt::Key_Equal), Cmd::VolumeUp},
        {K(Qt::Key_Plus), Cmd::VolumeUp},
        {K(Qt::Key_Minus), Cmd::VolumeDown},
        {K(Qt::Key_Underscore), Cmd::VolumeDown},
        {K(Qt::Key_Comma), Cmd::PrevAlbum},
        {K(Qt::Key_Less), Cmd::PrevAlbum},
        {K(Qt::Key_Period), Cmd::NextAlbum},
        {K(Qt::Key_Greater), Cmd::NextAlbum},
        {K(Qt::Key_Slash), Cmd::RandomCollection},
        {K(Qt::Key_Question), Cmd::RandomCollection},
        {K(Qt::Key_Slash, Qt::KeypadModifier), none},
        {K(Qt::Key_Left), Cmd::BalanceLeft},
        {K(Qt::Key_Up), Cmd::BalanceCentreUp},
        {K(Qt::Key_Right), Cmd::BalanceRight},
        {K(Qt::Key_Down), Cmd::BalanceCentre},
        {K(Qt::Key_Tab), Cmd::MiniBar},
        {K(Qt::Key_Backtab, Qt::ShiftModifier), Cmd::MiniBar},
        {K(Qt::Key_F1), none},
    };
    // The row index goes into the failure message because a failing row is otherwise hard to tell
    // apart from the others.
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(rows[i].got, rows[i].want) << "row " << i;
}

class Keys : public test::PlayerFixture {
protected:
    // Bypasses Qt events entirely, so no key mapping or repeat handling takes part; only the
    // command's own effect is tested.
    void press(Cmd command) { KeyPress(*app, command); }
    // A key pressed and let go on the focus holder, as the keyboard does.
    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent down(QEvent::KeyPress, qtKey, modifiers);
        // Both events go to the focus holder, where the window's key handling sees them, rather
        // than to the loader itself.
        QCoreApplication::sendEvent(loader->focusHolder(), &down);
        QKeyEvent up(QEvent::KeyRelease, qtKey, modifiers);
        QCoreApplication::sendEvent(loader->focusHolder(), &up);
    }
};

// Volume is in hundredths of a dB, between -5000 and 0, in steps of 100; Volume9 sets -500 and
// Volume0 sets -5000. Balance runs from -5000 to 5000 in steps of 50, and both centre commands set
// it to 0. For example, -2000 with VolumeDown gives -2100, and 4990 with BalanceRight is cut to
// 5000 instead of reaching 5040.
TEST_F(Keys, VolumeAndBalanceStayWithinTheirClamps)
{
    music.addAlbum("a", 1);
    start();
    const struct {
        int before;
        Cmd code;
        int after;
    } volume[] = {
        {0, Cmd::Volume9, -500},  {0, Cmd::Volume0, -5000}, {-5000, Cmd::VolumeDown, -5000},
        {-100, Cmd::VolumeUp, 0}, {0, Cmd::VolumeUp, 0},    {-2000, Cmd::VolumeDown, -2100},
    };
    // Each row sets its starting value first, so no row depends on the row before it.
    for (const auto &r : volume) {
        player.setVolume(r.before);
        press(r.code);
        EXPECT_EQ(player.Volume(), r.after) << r.before << " key " << keyCode(r.code);
    }
    player.setVolume(-700);
    key(Qt::Key_5, Qt::KeypadModifier); // a keypad digit is no volume step
    EXPECT_EQ(player.Volume(), -700);
    const struct {
        int before;
        Cmd code;
        int after;
    } balance[] = {
        {5000, Cmd::BalanceRight, 5000},  {4990, Cmd::BalanceRight, 5000}, {0, Cmd::BalanceLeft, -50},
        {-5000, Cmd::BalanceLeft, -5000}, {1234, Cmd::BalanceCentreUp, 0}, {-1234, Cmd::BalanceCentre, 0},
    };
    for (const auto &r : balance) {
        player.setBalance(r.before);
        press(r.code);
        EXPECT_EQ(player.Balance(), r.after) << r.before << " key " << keyCode(r.code);
    }
}

// Each toggle is pressed twice, so every one ends in the state it started in; the rows cannot
// disturb each other. The last argument of showsFace is 1 for the lit face and 0 for the unlit
// one.
TEST_F(Keys, TogglesFlipTheirFlagAndFace)
{
    music.addAlbum("a", 1);
    start();
    const struct {
        Cmd code;
        HotSpot spot;
        Face face;
        std::function<bool()> on;
    } toggles[] = {
        {Cmd::Intro, HotSpot::HsIntro, Face::Pintro, [&] { return app->modes.IntroOn(); }},
        {Cmd::Repeat, HotSpot::HsRepeat, Face::Prepeat, [&] { return app->modes.RepeatOn(); }},
        {Cmd::Mute, HotSpot::HsMute, Face::Pmute, [&] { return player.Mute(); }},
    };
    for (const auto &t : toggles) {
        SCOPED_TRACE(keyCode(t.code));
        press(t.code);
        EXPECT_TRUE(t.on());
        EXPECT_TRUE(showsFace(t.spot, t.face, 1));
        press(t.code);
        EXPECT_FALSE(t.on());
        EXPECT_TRUE(showsFace(t.spot, t.face, 0));
    }
}

TEST_F(Keys, PauseStopAndDoubleSpeed)
{
    music.addLongTrack("a/1.mp3");
    start();
    // Pause only acts on a playing player, so the test first waits up to 3 s for playback to
    // begin.
    ASSERT_TRUE(test::waitFor([&] { return player.PlayState() == MediaPlayer::Playing; }, 3000));
    press(Cmd::Pause);
    EXPECT_EQ(player.PlayState(), MediaPlayer::Paused);
    press(Cmd::Pause);
    EXPECT_EQ(player.PlayState(), MediaPlayer::Playing);
    // Stop also rewinds: the position reads 0 afterwards.
    press(Cmd::Stop);
    EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);
    EXPECT_EQ(player.CurrentPosition(), 0.0);
    press(Cmd::Pause); // pause never starts a stopped player
    EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);

    // X held on the focus holder: double speed until the key is let go.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_X, Qt::ShiftModifier);
    // X held from the stopped state both starts playback and doubles the rate, as the next two
    // checks show; the Shift held with it does not matter.
    QCoreApplication::sendEvent(loader->focusHolder(), &down);
    EXPECT_EQ(player.Rate(), 2.0);
    EXPECT_EQ(player.PlayState(), MediaPlayer::Playing);
    // The last constructor argument marks the event as an auto-repeat.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(loader->focusHolder(), &repeat);
    EXPECT_EQ(player.Rate(), 2.0); // an auto-repeat is not a release
    // A release of a key other than the one pressed last cannot be a repeat, so it counts at once
    // as a real release and ends double speed, even though it is not X.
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
    // Every listener is tied to one QObject on the stack, so all the connections end with the
    // test.
    QObject listener;
    int changes = 0;
    const auto count = [&] { ++changes; };
    QObject::connect(&app->modes, &PlayModes::modesChanged, &listener, count);
    QObject::connect(&app->shown, &TrackShown::trackLoaded, &listener, count);
    QObject::connect(&app->shown, &TrackShown::counterChanged, &listener, count);
    QObject::connect(&app->events, &AppEvents::coverChanged, &listener, count);
    QObject::connect(&player, &MediaPlayer::soundChanged, &listener, count);
    QObject::connect(&app->events, &AppEvents::positionMoved, &listener, count);
    // Builds one key event with a given repeat mark and time stamp; the stamp is how an unmarked
    // repeat is recognised.
    const auto send = [&](QEvent::Type type, Qt::Key key, bool marked, quint64 stamp) {
        QKeyEvent e(type, key, Qt::NoModifier, QString(), marked);
        e.setTimestamp(stamp);
        QCoreApplication::sendEvent(loader->focusHolder(), &e);
    };
    send(QEvent::KeyPress, Qt::Key_X, false, 1000);
    ASSERT_EQ(player.Rate(), 2.0);
    // Counts the changes caused by the first press, so that only changes caused by the repeats are
    // compared.
    const int afterPress = changes;
    // Four rounds, at stamps 1040, 1080, 1120 and 1160; each sends a marked pair and an unmarked
    // pair 20 ms later, sixteen events in all.
    for (quint64 stamp = 1040; stamp < 1200; stamp += 40) {
        send(QEvent::KeyRelease, Qt::Key_X, true, stamp); // marked
        send(QEvent::KeyPress, Qt::Key_X, true, stamp);
        send(QEvent::KeyRelease, Qt::Key_X, false, stamp + 20); // unmarked: told by its stamp
        send(QEvent::KeyPress, Qt::Key_X, false, stamp + 20);
    }
    EXPECT_EQ(changes, afterPress);
    EXPECT_EQ(player.Rate(), 2.0);
    EXPECT_EQ(player.PlayState(), MediaPlayer::Playing);
    // A real release is only acted on after a moment passes with no matching press, hence the wait
    // for the rate rather than an immediate check.
    send(QEvent::KeyRelease, Qt::Key_X, false, 1300);
    EXPECT_TRUE(test::waitFor([&] { return player.Rate() == 1.0; }, 2000));

    // A held volume key does act on each repeat: the press and its marked repeat give two steps of
    // 100, from -3000 to -2800.
    player.setVolume(-3000);
    send(QEvent::KeyPress, Qt::Key_Equal, false, 2000);
    send(QEvent::KeyPress, Qt::Key_Equal, true, 2040);
    EXPECT_EQ(player.Volume(), -2800);
    // Releasing the key leaves no key held when the test ends.
    send(QEvent::KeyRelease, Qt::Key_Equal, false, 2100);
}

// What follows the last track of an album is the next album's first: read
// when a track loads or a mode changes, not again for a key that changes
// neither (X repeats 25 times a second while held).
TEST_F(Keys, WhatFollowsIsReadAgainOnlyWhenAModeOrAStepMayChangeIt)
{
    // Album a has one track, so the track after the one playing is b's first, b/01.mp3.
    music.addAlbum("a", 1);
    music.addAlbum("b", 2);
    start();
    ASSERT_EQ(player.NextFileName(), music.path("b/01.mp3"));
    // Adds b/00.mp3, which sorts before b/01.mp3, so a fresh lookup would now give a different
    // next file.
    music.addAlbum("b", 1, {"00.mp3"});
    for (Cmd code : {Cmd::DoubleSpeed, Cmd::DoubleSpeed, Cmd::Volume9, Cmd::BalanceRight, Cmd::Pause, Cmd::Pause,
                     Cmd::SeekForward})
        press(code);
    // None of these keys loads a track or changes a mode, so the next file is still the stale
    // b/01.mp3.
    EXPECT_EQ(player.NextFileName(), music.path("b/01.mp3"));
    press(Cmd::Repeat); // repeat on and off again
    press(Cmd::Repeat);
    // Each mode change reads the next file again, which now finds the new first track.
    EXPECT_EQ(player.NextFileName(), music.path("b/00.mp3"));
}

// Seeks move 5 s. The rows show that a seek which would land 0.5 s before the end, or 1 s or less
// after the start, leaves the position where it was rather than being cut short. Landing 1.5 s
// before the end, or at 3 s, is allowed.
TEST_F(Keys, FiveSecondSeeksKeepAwayFromTheEnds)
{
    music.addLongTrack("a/1.mp3");
    start();
    // The end rows depend on the track's length, so the test waits up to 5 s for a known duration.
    ASSERT_TRUE(test::waitFor([&] { return player.Duration() > 0; }, 5000));
    // Paused, so that the position does not move between setting it and checking it.
    player.Pause();
    const double d = player.Duration();
    const struct {
        double before;
        Cmd code;
        double after;
    } rows[] = {
        {2.0, Cmd::SeekForward, 7.0},
        {d - 6.5, Cmd::SeekForward, d - 1.5},
        {d - 5.5, Cmd::SeekForward, d - 5.5},
        {8.0, Cmd::SeekBack, 3.0},
        {6.0, Cmd::SeekBack, 6.0},
        {5.0, Cmd::SeekBack, 5.0},
    };
    for (const auto &r : rows) {
        player.setCurrentPosition(r.before);
        press(r.code);
        // A tolerance of 0.05 s allows for the position being read back after the seek.
        EXPECT_NEAR(player.CurrentPosition(), r.after, 0.05) << r.before << " key " << keyCode(r.code);
    }
}

// A mode tells its listeners once for each real change and not at all when
// set to what it is, whoever switches it; the faces follow it either way.
TEST_F(Keys, ModesAreToldOncePerRealChangeAndTheFacesFollow)
{
    music.addAlbum("a", 3);
    music.addAlbum("b", 2);
    start();
    QObject listener;
    int told = 0;
    // Each row resets told to 0 first, so a count always belongs to one action alone.
    QObject::connect(&app->modes, &PlayModes::modesChanged, &listener, [&] { ++told; });
    const struct {
        const char *what;
        std::function<void()> act;
        int told;
        HotSpot spot;
        Face face;
        bool lit;
    } rows[] = {
        {"intro on", [&] { press(Cmd::Intro); }, 1, HotSpot::HsIntro, Face::Pintro, true},
        {"intro off", [&] { press(Cmd::Intro); }, 1, HotSpot::HsIntro, Face::Pintro, false},
        {"random left while off", [&] { LeaveRandom(*app); }, 0, HotSpot::HsRandom, Face::Prandom, false},
        {"random on", [&] { press(Cmd::RandomCollection); }, 1, HotSpot::HsRandom, Face::Prandom, true},
        {"a step in random play", [&] { press(Cmd::NextTrack); }, 0, HotSpot::HsRandom, Face::Prandom, true},
        {"random left by an album click", [&] { HsNextAlbumClick(*app); }, 1, HotSpot::HsRandom, Face::Prandom, false},
        {"repeat on", [&] { press(Cmd::Repeat); }, 1, HotSpot::HsRepeat, Face::Prepeat, true},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        told = 0;
        r.act();
        EXPECT_EQ(told, r.told);
        EXPECT_TRUE(showsFace(r.spot, r.face, r.lit ? 1 : 0));
    }
}

TEST_F(Keys, KeysWithoutACommandChangeNothing)
{
    music.addAlbum("a", 2);
    start();
    // where() gives the place in the collection; together with the volume and the three mode flags
    // it must come out of the key loop unchanged.
    const auto before = where();
    const int volume = player.Volume();
    for (int k : {Qt::Key_A, Qt::Key_D, Qt::Key_E,     Qt::Key_F,      Qt::Key_G,      Qt::Key_H, Qt::Key_J,
                  Qt::Key_K, Qt::Key_N, Qt::Key_O,     Qt::Key_P,      Qt::Key_Q,      Qt::Key_S, Qt::Key_T,
                  Qt::Key_U, Qt::Key_Y, Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape, Qt::Key_F1})
        key(k);
    // With the keypad modifier these keys map to nothing, unlike the plain digits and slash.
    for (int k : {Qt::Key_0, Qt::Key_9, Qt::Key_Slash, Qt::Key_Asterisk})
        key(k, Qt::KeypadModifier);
    EXPECT_EQ(where(), before);
    EXPECT_EQ(player.Volume(), volume);
    EXPECT_FALSE(app->modes.IntroOn() || app->modes.RepeatOn() || app->modes.RandomOn());
}

TEST_F(Keys, StepsShowThePauseButtonReleased)
{
    music.addAlbum("a", 3);
    start();
    press(Cmd::Pause);
    ASSERT_TRUE(test::waitFor([&] { return showsFace(HotSpot::HsPause, Face::Ppause, 1); }, 3000));
    press(Cmd::NextTrack);
    EXPECT_TRUE(showsFace(HotSpot::HsPause, Face::Ppause, 0));
    // The step moved from track 0 to track 1 of album 0.
    EXPECT_EQ(where(), std::make_pair(0, 1));
}
