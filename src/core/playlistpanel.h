#pragma once

namespace tw {

struct App;

// Switches the cover area between the cover picture and the playlist, and
// the switch button's face with it.
void TogglePlayList(App &app);

} // namespace tw
