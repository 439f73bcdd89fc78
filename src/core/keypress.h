#pragma once
#include "base/commands.h"

#include <optional>

namespace tw {

struct App;

// Every command of the player.
void KeyPress(App &app, Cmd command);

// A key pressed on one of the player's windows: its command, if it has one;
// the focus goes back to where keys are taken either way. A repeat of a held
// X while it plays at double speed redoes nothing.
void KeyDown(App &app, std::optional<Cmd> command, bool repeated = false);

// A key or a mouse button let go on one of the player's windows: double
// speed (from X, the play button or the menu item) ends. The one place
// that rule lives.
void ButtonUp(App &app);

} // namespace tw
