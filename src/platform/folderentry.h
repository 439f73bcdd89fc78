#pragma once
// How the context-menu verbs of drives and folders look on this desktop:
// Tunewell among the applications that file managers offer for folders and
// mounted drives ("Open with").
//
// Installed, Tunewell has its menu entry (tunewell.desktop), which names no
// file type: installing alone never puts Tunewell before the file manager.
// The verb adds that entry to the user's applications for folders. A
// Tunewell run from where it was built has no menu entry; the verb then
// writes a folder entry of its own. Either way Tunewell is offered once, and
// the application that opened folders before goes on opening them.
#include <QString>

namespace tw {

// $XDG_DATA_HOME/applications/tunewell-open-folder.desktop
// (~/.local/share/applications/... when the variable is unset).
QString folderEntryPath();

// One argument of an Exec line: quoted and escaped as the Desktop Entry
// Specification asks, so that the desktop starts exactly that program.
// Empty text when the argument holds a character an entry cannot carry.
QString execArgument(const QString &argument);

// Offers programPath for folders: the installed menu entry when it starts
// that very program, else the folder entry. False when nothing could be
// written (the user's list of applications cannot be parsed, a folder
// cannot be written).
bool offerForFolders(const QString &programPath);

// Takes the offer back, whichever form it took; false when some of it
// could not be taken back.
bool withdrawFromFolders();

// The folder entry alone: writes the entry that starts programPath on the
// chosen folder and tells the desktop's database; false when it could not
// be written.
bool writeFolderEntry(const QString &programPath);

// Removes the folder entry (if there is one) and tells the desktop's database.
void removeFolderEntry();

} // namespace tw
