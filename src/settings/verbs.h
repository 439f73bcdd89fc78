#pragma once
// The context-menu verbs "open with Tunewell" on drives and folders: the two
// registry keys and, for this desktop's file managers, Tunewell among the
// applications for folders (platform/folderentry.h).
#include <QString>

namespace tw {

// The verbs' command line: the program's path and " %1", unquoted.
QString verbCommandLine(const QString &programPath);

// Writes both verbs' command keys and offers Tunewell for folders.
void SetVerbs(const QString &programPath);

// Deletes both verbs (command key first, then its parent) and takes the
// offer for folders back.
void RemoveVerbs();

} // namespace tw
