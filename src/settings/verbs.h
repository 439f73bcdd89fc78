#pragma once
// The context-menu verbs "open with Tunewell" on drives and folders: the two
// registry keys and, for this desktop's file managers, Tunewell among the
// applications for folders (platform/folderentry.h). The keys and the offer
// go together: when one cannot be written, the other is not left behind.
#include <QString>

namespace tw {

// The verbs' command line: the program's path and " %1", unquoted.
QString verbCommandLine(const QString &programPath);

// Whether the verbs are there: the drive verb alone decides.
bool VerbsSet();

// Writes both verbs' command keys and offers Tunewell for folders; false,
// with nothing of them left, when they could not all be written.
bool SetVerbs(const QString &programPath);

// Deletes both verbs (command key first, then its parent) and takes the
// offer for folders back; false, with both left as they were, when either
// cannot go.
bool RemoveVerbs(const QString &programPath);

} // namespace tw
