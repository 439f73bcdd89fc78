#pragma once
// Which album and which track play next.
#include <QString>

namespace tw {

struct App;

void OpenAlbum(App &app, int index);
void NewAlbum(App &app);
void NextTrack(App &app);
// The file NextTrack would play now, found without changing anything: the
// same track under repeat, the next entry of the random order, the next
// track, or the first track of the next album. Empty when it would play
// none or when only trying would tell.
QString nextTrackPath(const App &app);
// Hands the player the file that follows the current track, so that it
// follows without a gap; none in intro mode, whose tracks are cut short.
// Called whenever the answer may have changed. Known gap: files that come
// or go in the next album's folder before the end are not seen; NextTrack
// then opens its own choice, and the prepared file is heard for a moment.
void prepareNextTrack(App &app);
void PrevTrack(App &app);
void NextAlbum(App &app);
// The album after none: album 0, as the first album at start-up.
void openFromStart(App &app);
// After a new scan: album 0 with its first track, or an empty playlist.
void openAfterRescan(App &app);
// Steps round a list of count places.
int wrapNext(int i, int count);
int wrapPrev(int i, int count);
void PaintAlbumButtons(App &app);

// The album hot spots and buttons.
void HsNextAlbumClick(App &app);
void HsPrevAlbumClick(App &app);
void HsAlbumClick(App &app, int index);

// Selecting a playlist entry loads and starts it, whoever selects it.
void selectTrack(App &app, int track);
// Position 0 and load the selected track again.
void restartTrack(App &app);
// Points the playlist at an album folder; false (playlist unchanged) when
// the folder cannot be listed any more.
bool pointPlayList(App &app, const QString &folder);

} // namespace tw
