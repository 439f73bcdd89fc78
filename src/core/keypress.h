#pragma once

namespace tw {

struct App;

// Every command of the player, by its key code.
void KeyPress(App &app, int keyCode);
// A repeat of a held key. What a held X asks for (double speed, playing)
// stands from its first press, so its repeats redo nothing; every other
// key acts again.
void KeyRepeated(App &app, int keyCode);

// A mouse button let go on one of the player's windows: double speed (from
// the play button or the menu item) ends, as it does when a held key is
// let go.
void ButtonUp(App &app);

} // namespace tw
