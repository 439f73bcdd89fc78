#include "core/keypress.h"

#include "albums/random.h"
#include "albums/stepping.h"
#include "albums/wallpaper.h"
#include "base/app.h"
#include "platform/mediaplayer.h"
#include "core/playlistpanel.h"

namespace tw {
namespace {

constexpr int kBalanceLimit = 5000;

// A mode or a step may change what follows the current track; nothing else
// does, and a key held down (X repeats 25 times a second) must not make the
// next album's folder be listed again each time. Random play on opens a
// track; off, it leaves what follows to the dispatcher.
bool changesWhatFollows(Cmd code)
{
    switch (code) {
    case Cmd::Intro:
    case Cmd::Repeat:
    case Cmd::RandomCollection:
    case Cmd::NextTrack:
    case Cmd::PrevTrack:
    case Cmd::NextAlbum:
    case Cmd::PrevAlbum:
        return true;
    default:
        return false;
    }
}

// Answers false when the command ends without giving the focus back.
bool carryOut(App &app, Cmd code)
{
    const PlayerState &st = app.st;
    MediaPlayer &mp = app.Mplay;
    if (code >= Cmd::Volume0 && code <= Cmd::Volume9) {
        mp.setVolume((keyCode(code) - keyCode(Cmd::Volume0)) * 500 + kVolumeFloor);
        return true;
    }
    switch (code) {
    case Cmd::MiniBar:
        app.ui.ShowMiniBar(!st.MiniBarOn);
        break;
    case Cmd::BalanceLeft:
        mp.setBalance(qMax(mp.Balance() - 50, -kBalanceLimit));
        break;
    case Cmd::BalanceCentreUp:
    case Cmd::BalanceCentre:
        mp.setBalance(0);
        break;
    case Cmd::BalanceRight:
        mp.setBalance(qMin(mp.Balance() + 50, kBalanceLimit));
        break;
    case Cmd::NextTrack:
        NextTrack(app);
        break;
    case Cmd::Pause:
        if (mp.PlayState() == MediaPlayer::Paused)
            mp.Play();
        else if (mp.PlayState() == MediaPlayer::Playing)
            mp.Pause();
        break;
    case Cmd::Intro:
        app.modes.setIntro(!app.modes.IntroOn());
        break;
    case Cmd::PlayList:
        TogglePlayList(app);
        break;
    case Cmd::Mute:
        mp.setMute(!mp.Mute());
        break;
    case Cmd::Repeat:
        app.modes.setRepeat(!app.modes.RepeatOn());
        break;
    case Cmd::Stop:
        mp.Stop();
        mp.setCurrentPosition(0);
        break;
    case Cmd::Wallpaper:
        WallpaperCommand(app);
        break;
    case Cmd::DoubleSpeed: {
        const int state = mp.PlayState();
        if (state > MediaPlayer::Playing)
            return false;
        if (state == MediaPlayer::Stopped)
            mp.setProperty15(0);
        mp.setRate(2.0);
        mp.Play();
        break;
    }
    case Cmd::PrevTrack:
        PrevTrack(app);
        break;
    case Cmd::SeekForward:
        if (mp.CurrentPosition() < mp.Duration() - 6) {
            mp.setCurrentPosition(mp.CurrentPosition() + 5);
            emit app.events.positionMoved();
        }
        break;
    case Cmd::SeekBack:
        if (mp.CurrentPosition() > 6) {
            mp.setCurrentPosition(mp.CurrentPosition() - 5);
            emit app.events.positionMoved();
        }
        break;
    case Cmd::VolumeUp:
        mp.setVolume(qMin(mp.Volume() + 100, 0));
        break;
    case Cmd::PrevAlbum:
        HsPrevAlbumClick(app);
        break;
    case Cmd::VolumeDown:
        mp.setVolume(qMax(mp.Volume() - 100, kVolumeFloor));
        break;
    case Cmd::NextAlbum:
        HsNextAlbumClick(app);
        break;
    case Cmd::RandomCollection:
        if (st.List1.isEmpty())
            return false;
        RandomCommand(app);
        break;
    default:
        break;
    }
    return true;
}

} // namespace

void KeyPress(App &app, Cmd command)
{
    const quint64 loads = app.st.LoadSerial;
    const bool done = carryOut(app, command);
    // Once per step: a track the step loaded and the player took has had
    // what follows it prepared by LoadTrack.
    const bool loadPrepared = app.st.LoadSerial != loads && app.st.AwaitingStream;
    if (changesWhatFollows(command) && !loadPrepared)
        prepareNextTrack(app);
    if (done)
        app.ui.focusCommandTarget();
}

void KeyDown(App &app, std::optional<Cmd> command, bool repeated)
{
    if (!command) {
        app.ui.focusCommandTarget(); // a key without a command only gives the focus back
        return;
    }
    // What a held X asks for (double speed, playing) stands from its first
    // press, so its repeats redo nothing; every other key acts again.
    const MediaPlayer &mp = app.Mplay;
    if (repeated && *command == Cmd::DoubleSpeed && mp.Rate() == 2.0 && mp.PlayState() == MediaPlayer::Playing)
        return;
    KeyPress(app, *command);
}

void ButtonUp(App &app) { app.Mplay.setRate(1.0); }

} // namespace tw
