/*
 * Moves through the collection's albums and their tracks. Opening an album reads its MP3 names
 * into the play list, picks the track to start at, selects and loads it, then shows the cover.
 * Track and album steps wrap around the album list, and repeat and random play take over track
 * steps when they are on. State is written through app.own<SteppingState>() and read through
 * app.st. nextTrackPath works out, without changing anything, the track NextTrack would reach, so
 * the player can be handed it ahead of time.
 */
#include "albums/stepping.h"

#include "albums/cover.h"
#include "albums/playlisttitles.h"
#include "albums/random.h"
#include "albums/scan.h"
#include "albums/trackload.h"
#include "base/app.h"
#include "platform/fileattr.h"
#include "platform/mediaplayer.h"
#include "platform/paths.h"

#include <QScopedValueRollback>

namespace tw {
namespace {

int albumCount(const App &app) { return static_cast<int>(app.st.List1.size()); }

} // namespace

// Both wrap at the ends: wrapNext(4, 5) gives 0 and wrapPrev(0, 5) gives 4; wrapNext(-1, n) gives
// 0.
int wrapNext(int i, int count) { return i + 1 >= count ? 0 : i + 1; }
int wrapPrev(int i, int count) { return i - 1 < 0 ? count - 1 : i - 1; }

bool pointPlayList(App &app, const QString &folder)
{
    SteppingState &mine = app.own<SteppingState>();
    const int attrs = fileAttributes(folder);
    // A folder that is gone or is not a folder leaves the old play list in place.
    if (attrs < 0 || !(attrs & AttrDirectory))
        return false;
    mine.PlayList = File1(folder);
    // No track is selected until selectTrack picks one.
    mine.PlayListIndex = -1;
    app.ui.setPlayListFiles(app.st.PlayList);
    showPlayListTitles(app);
    return true;
}

void selectTrack(App &app, int track)
{
    app.own<SteppingState>().PlayListIndex = track;
    app.ui.setPlayListSelection(track);
    LoadTrack(app);
}

void restartTrack(App &app)
{
    app.Mplay.setCurrentPosition(0);
    LoadTrack(app);
}

void OpenAlbum(App &app, int index)
{
    if (index < 0 || index >= albumCount(app))
        return; // an index from a collection that has changed since
    // CurAlbum is set even when pointPlayList refuses the folder, and NewAlbum then works on the
    // play list already there.
    app.own<SteppingState>().CurAlbum = index;
    pointPlayList(app, app.st.List1[index]);
    NewAlbum(app);
}

void NewAlbum(App &app)
{
    const PlayerState &st = app.st;
    const int count = static_cast<int>(st.PlayList.size());
    // An album without tracks leaves the buttons, the selection and the cover as they were.
    if (count == 0)
        return;
    PaintAlbumButtons(app);
    int track = 0;
    if (app.modes.RandomOn() && st.RandomPos >= 0 && st.RandomPos < st.RandomList.size()) {
        // A track removed since the list was built: the album's last one plays.
        track = qMin(randomEntryTrack(st.RandomList[st.RandomPos]), count - 1);
    } else if (st.StartAtLast) {
        track = count - 1;
        app.own<SteppingState>().StartAtLast = false;
    }
    selectTrack(app, track);
    // The track's play face and labels show before the cover's folders are listed.
    app.ui.DoEvents();
    // The hourglass shows while GetPic looks for the cover.
    app.ui.setPointer(Pointer::ArrowHourglass);
    GetPic(app);
    app.ui.setPointer(Pointer::Default);
}

// Repeat, then random play, take a track step over; false when neither is on.
static bool stepByMode(App &app, bool forward)
{
    if (app.modes.RepeatOn()) {
        restartTrack(app);
        return true;
    }
    if (!app.modes.RandomOn())
        return false;
    stepRandom(app, forward);
    return true;
}

void NextTrack(App &app)
{
    const PlayerState &st = app.st;
    // Repeat or random play handles the step when on; otherwise the step moves through this album
    // and then the next.
    if (st.PlayList.isEmpty() || stepByMode(app, true))
        return;
    // After the last track the next album opens: index 9 of 10 tracks gives 10 >= 10.
    if (st.PlayListIndex + 1 >= st.PlayList.size()) {
        OpenAlbum(app, wrapNext(st.CurAlbum, albumCount(app)));
        return;
    }
    // With nothing selected, the first track is taken.
    selectTrack(app, st.PlayListIndex < 0 ? 0 : st.PlayListIndex + 1);
}

QString nextTrackPath(const App &app)
{
    const PlayerState &st = app.st;
    if (st.PlayList.isEmpty())
        return {};
    const auto path = [&](int album, const QStringList &files, int track) {
        if (album < 0 || album >= albumCount(app) || track < 0 || track >= files.size())
            return QString();
        return FixPath(st.List1[album]) + files[track];
    };
    // The track an album opens at, as OpenAlbum and NewAlbum choose it.
    const auto opening = [&](int album, int randomTrack) {
        // The folder is listed afresh, since the play list holds only the current album;
        // randomTrack -1 means a normal opening.
        if (album < 0 || album >= albumCount(app) || !isFolder(st.List1[album]))
            return QString();
        const QStringList files = File1(st.List1[album]);
        const int last = static_cast<int>(files.size()) - 1;
        // With 3 files and randomTrack 5, track 2 is taken, as in NewAlbum.
        const int track = randomTrack >= 0 ? qMin(randomTrack, last) : st.StartAtLast ? last : 0;
        return path(album, files, track);
    };
    if (app.modes.RepeatOn())
        return path(st.CurAlbum, st.PlayList, st.PlayListIndex);
    if (app.modes.RandomOn()) {
        if (st.RandomList.isEmpty())
            return {};
        // The random entry after RandomPos, back to 0 past the end.
        const QString &entry = st.RandomList[wrapNext(st.RandomPos, static_cast<int>(st.RandomList.size()))];
        return opening(randomEntryAlbum(entry), randomEntryTrack(entry));
    }
    if (st.PlayListIndex + 1 >= st.PlayList.size())
        return opening(wrapNext(st.CurAlbum, albumCount(app)), -1);
    return path(st.CurAlbum, st.PlayList, st.PlayListIndex < 0 ? 0 : st.PlayListIndex + 1);
}

// In intro mode the player is given no next file.
void prepareNextTrack(App &app) { app.Mplay.setNextFileName(app.modes.IntroOn() ? QString() : nextTrackPath(app)); }

void PrevTrack(App &app)
{
    const PlayerState &st = app.st;
    SteppingState &mine = app.own<SteppingState>();
    // A track it reaches that cannot be played is skipped backwards too.
    const QScopedValueRollback back(mine.StepBack, true);
    if (st.PlayList.isEmpty() || stepByMode(app, false))
        return;
    if (st.PlayListIndex > 0) {
        selectTrack(app, st.PlayListIndex - 1);
        return;
    }
    if (st.PlayListIndex < 0) {
        // Nothing selected: step back from the end of this album.
        selectTrack(app, static_cast<int>(st.PlayList.size()) - 1);
        return;
    }
    // At the first track, the previous album opens at its last track.
    mine.StartAtLast = true;
    OpenAlbum(app, wrapPrev(st.CurAlbum, albumCount(app)));
}

void NextAlbum(App &app)
{
    if (app.modes.RepeatOn()) {
        restartTrack(app);
        return;
    }
    if (app.st.List1.isEmpty())
        return;
    OpenAlbum(app, wrapNext(app.st.CurAlbum, albumCount(app)));
}

void openFromStart(App &app)
{
    // With CurAlbum at -1, NextAlbum opens album 0.
    app.own<SteppingState>().CurAlbum = -1;
    NextAlbum(app);
}

void openAfterRescan(App &app)
{
    const PlayerState &st = app.st;
    SteppingState &mine = app.own<SteppingState>();
    if (st.List1.isEmpty()) {
        // Nothing to play: no track of the old collection stays behind.
        mine.PlayList.clear();
        mine.PlayListIndex = -1;
        app.ui.setPlayListFiles({});
    } else {
        // The play list points at album 0 before CurAlbum does; NewAlbum does nothing when the
        // list is empty.
        pointPlayList(app, st.List1.front());
    }
    showTrackCounter(app);
    mine.CurAlbum = 0;
    NewAlbum(app);
}

void HsNextAlbumClick(App &app)
{
    LeaveRandom(app);
    NextAlbum(app);
}

void HsPrevAlbumClick(App &app)
{
    if (app.modes.RepeatOn()) {
        restartTrack(app);
        return;
    }
    LeaveRandom(app);
    if (app.st.List1.isEmpty())
        return;
    OpenAlbum(app, wrapPrev(app.st.CurAlbum, albumCount(app)));
}

void HsAlbumClick(App &app, int index)
{
    // Clicking the open album neither reopens it nor leaves random play.
    if (index == app.st.CurAlbum)
        return;
    LeaveRandom(app);
    OpenAlbum(app, index);
}

void PaintAlbumButtons(App &app)
{
    // A button is lit when its album exists and marked when it is the open one.
    for (int i = 0; i < kAlbumButtons; ++i)
        app.ui.paintAlbumButton(i, i < albumCount(app), i == app.st.CurAlbum);
}

} // namespace tw
