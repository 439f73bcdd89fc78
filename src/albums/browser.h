#pragma once
// The album browser ABrowse: every album by its name relative to the
// collection root, so that albums beyond the 27 buttons can be picked.
// Entry i is album i. BrowserOpen holds from loading to unloading, also
// while the window is hidden after a pick.
#include <QStringList>

namespace tw {

struct App;
struct PlayerState;

// Ways to open it (y: the pointer's height within the pressed control, twips).
void MnuAlbumSelClick(App &app);                // next to the visible player window
void coverRightButton(App &app, int yTwips);    // opens, or closes an open browser
void playListRightButton(App &app, int yTwips); // opens, or moves an open one there

// Hidden, it stays loaded; closed, it is unloaded.
void hideAlbumBrowser(App &app);
void closeAlbumBrowser(App &app);

// The entries: one per album, every album of the collection, entry i the
// relative name AlbumNames[i].
qsizetype albumBrowserCount(const PlayerState &st);
void FillAlbumBrowser(App &app);

// The list's Click: the entry at index is selected, by the user or the
// program. The browser hides; another album than the current one opens.
void albumBrowserClick(App &app, int index);

// An open browser follows the collection and the playing album.
void browserShowNames(App &app);   // after a scan: the new names, none selected
void browserFollowAlbum(App &app); // a new stream: the current album selected

} // namespace tw
