#pragma once
// The desktop entry that puts Tunewell in the file managers' "Open with"
// list of folders and mounted drives: what the context-menu verbs of drives
// and folders are on this desktop.
#include <QString>

namespace tw {

// $XDG_DATA_HOME/applications/tunewell-open-folder.desktop
// (~/.local/share/applications/... when the variable is unset).
QString folderEntryPath();

// One argument of an Exec line: quoted and escaped as the Desktop Entry
// Specification asks, so that the desktop starts exactly that program.
// Empty text when the argument holds a character an entry cannot carry.
QString execArgument(const QString &argument);

// Writes the entry that starts programPath on the chosen folder and tells
// the desktop's database; false when it could not be written.
bool writeFolderEntry(const QString &programPath);

// Removes the entry (if there is one) and tells the desktop's database.
void removeFolderEntry();

} // namespace tw
