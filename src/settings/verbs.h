#pragma once
// The context-menu verbs "open with Tunewell" on drives and folders: the two
// registry keys and, for this desktop's file managers, the folder entry.
#include <QString>

namespace tw {

// The verbs' command line: the program's path and " %1", unquoted.
QString verbCommandLine(const QString &programPath);

// Writes both verbs' command keys and the folder entry.
void SetVerbs(const QString &programPath);

// Deletes both verbs (command key first, then its parent) and the folder entry.
void RemoveVerbs();

} // namespace tw
