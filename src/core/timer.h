#pragma once

namespace tw {

struct App;

// The collection root has gone: no such folder any more, or another file
// system mounted there than at the scan (an ejected disc's empty mount point).
bool driveLost(App &app);

// One tick of the 250 ms timer.
void Timer1Tick(App &app);

} // namespace tw
