#pragma once
// From the main window's load to the first track.
#include <QString>

namespace tw {

struct App;
struct CommandLine;

// The load sequence: state from the command line, the settings file and the
// registry, then StartUp.
void Load(App &app, const CommandLine &commandLine, const QString &programDir, const QString &programName);

void StartUp(App &app);

} // namespace tw
