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

// The registry's number parsing: the leading number of a text, 0 when none.
double valOf(const QString &text);

// One of the program's own stored numbers ("WallpaperStyle", "Top",
// "Left"), rounded to a whole number; -1 when it is not stored.
int readStoredNumber(const QString &valueName);

} // namespace tw
