/*
 * Toggles the cover display by reading coverShown and passing its opposite to showCover.
 */
#include "core/playlistpanel.h"

#include "base/app.h"

namespace tw {

void TogglePlayList(App &app) { app.ui.showCover(!app.ui.coverShown()); }

} // namespace tw
