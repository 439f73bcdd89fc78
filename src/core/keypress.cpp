#include "core/keypress.h"

#include "albums/random.h"
#include "albums/stepping.h"
#include "core/app.h"
#include "platform/mediaplayer.h"
#include "skin/playlistpanel.h"

namespace tw {
namespace {

constexpr int kVolumeFloor = -5000, kBalanceLimit = 5000;

void toggleFace(App &app, bool on, HotSpot spot, Face face)
{
    app.ui.ShowFace(spot, face, on ? 1 : 0);
}

// Answers false when the command ends without giving the focus back.
bool command(App &app, int code)
{
    PlayerState &st = app.st;
    MediaPlayer &mp = app.Mplay;
    if (code >= 48 && code <= 57) {
        mp.setVolume((code - 48) * 500 - 5000);
        return true;
    }
    switch (code) {
    case 9:
        app.ui.ShowMiniBar(!st.MiniBarOn);
        break;
    case 37:
        mp.setBalance(qMax(mp.Balance() - 50, -kBalanceLimit));
        break;
    case 38:
    case 40:
        mp.setBalance(0);
        break;
    case 39:
        mp.setBalance(qMin(mp.Balance() + 50, kBalanceLimit));
        break;
    case 66:
        NextTrack(app);
        break;
    case 67:
        if (mp.PlayState() == MediaPlayer::Paused)
            mp.Play();
        else if (mp.PlayState() == MediaPlayer::Playing)
            mp.Pause();
        break;
    case 73:
        st.IntroOn = !st.IntroOn;
        toggleFace(app, st.IntroOn, HotSpot::HsIntro, Face::Pintro);
        break;
    case 76:
        TogglePlayList(app);
        break;
    case 77:
        mp.setMute(!mp.Mute());
        toggleFace(app, mp.Mute(), HotSpot::HsMute, Face::Pmute);
        break;
    case 82:
        st.RepeatOn = !st.RepeatOn;
        toggleFace(app, st.RepeatOn, HotSpot::HsRepeat, Face::Prepeat);
        break;
    case 86:
        mp.Stop();
        mp.setCurrentPosition(0);
        break;
    case 87:
        // The option's check mark; the album wallpaper itself follows it.
        app.ui.toggleWallpaperCheck();
        break;
    case 88: {
        const int state = mp.PlayState();
        if (state > MediaPlayer::Playing)
            return false;
        if (state == MediaPlayer::Stopped)
            mp.setProperty15(0);
        mp.setRate(2.0);
        mp.Play();
        break;
    }
    case 90:
        PrevTrack(app);
        break;
    case 107:
        if (mp.CurrentPosition() < mp.Duration() - 6)
            mp.setCurrentPosition(mp.CurrentPosition() + 5);
        break;
    case 109:
        if (mp.CurrentPosition() > 6)
            mp.setCurrentPosition(mp.CurrentPosition() - 5);
        break;
    case 187:
        mp.setVolume(qMin(mp.Volume() + 100, 0));
        break;
    case 188:
        HsPrevAlbumClick(app);
        break;
    case 189:
        mp.setVolume(qMax(mp.Volume() - 100, kVolumeFloor));
        break;
    case 190:
        HsNextAlbumClick(app);
        break;
    case 191:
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

void KeyPress(App &app, int keyCode)
{
    app.notifyChanged();
    // Track and album steps show the pause button released first.
    if (keyCode == 66 || keyCode == 90 || keyCode == 188 || keyCode == 190)
        app.ui.ShowFace(HotSpot::HsPause, Face::Ppause, 0);
    const bool done = command(app, keyCode);
    // A mode or a step may have changed what follows the current track.
    prepareNextTrack(app);
    if (done)
        app.ui.focusCommandTarget();
}

} // namespace tw
