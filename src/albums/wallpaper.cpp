#include "albums/wallpaper.h"

namespace tw {

// Known gap: the album wallpaper is not built yet; these keep the callers'
// contract and change nothing on the desktop.
void ChangeWallpaper(App &, QString &) {}

void WallpaperStyleChanged(App &) {}

} // namespace tw
