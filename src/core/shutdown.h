#pragma once

namespace tw {

struct App;

// The orderly shutdown that every exit command uses.
void ExitProgram(App &app);
// The emergency stop when the collection's drive has gone: nothing is saved.
void PathLost(App &app);
// The main window is going away, however it was closed.
void Unload(App &app);

} // namespace tw
