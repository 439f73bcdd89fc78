#pragma once

namespace tw {

struct App;
struct PlayerState;

// The collection root has gone: no such folder any more, or another file
// system mounted there than at the scan (an ejected disc's empty mount point).
bool driveLost(const PlayerState &st);

// One tick of the 250 ms timer.
void Timer1Tick(App &app);

} // namespace tw
