#pragma once

namespace tw {

struct App;

// Every command of the player, by its key code.
void KeyPress(App &app, int keyCode);

} // namespace tw
