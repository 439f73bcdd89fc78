#pragma once
// The album wallpaper: the current album's bitmap on the desktop while the
// option is on, the user's own wallpaper put back otherwise.
#include <QString>

namespace tw {

struct App;

// Makes the desktop wallpaper fit path (the album's picture or the user's
// saved wallpaper); path is changed in place as the wallpaper rules say.
void ChangeWallpaper(App &app, QString &path);

// The wallpaper style option has changed (WallpaperStyleOpt is already set
// and stored): with the album wallpaper on, the desktop is drawn again in
// the new style at once.
void WallpaperStyleChanged(App &app);

// The system's wallpaper call: draws path on the desktop in the style the
// desktop values hold ("WallpaperStyle", "TileWallpaper") and stores it as
// "Wallpaper". The user's own wallpaper in the user's own style comes back
// exactly as the desktop had it at start. Until it has, the user's own is
// kept in the registry for the next start. Answers the desktop's result,
// which callers ignore.
bool SetWallpaper(App &app, const QString &path);

// Command 87: the option on (the album's wallpaper) or off (the user's back).
void WallpaperCommand(App &app);

// At start-up, before the desktop values are read: when the last run ended
// with the album's wallpaper on (it was killed), puts the user's back, on
// the desktop and in the desktop values; then notes the desktop's own
// setting, and the first time (no "Wallpaper" value yet) seeds the three
// desktop values from it, so that the user's wallpaper is what comes back.
void rememberUserWallpaper();

// At the end of a run with the option on: the user's wallpaper and style
// come back (ExitProgram, and the stop after a lost drive).
void PutBackUserWallpaper(App &app);

} // namespace tw
