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

} // namespace tw
