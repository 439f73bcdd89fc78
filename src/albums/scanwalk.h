#pragma once
// The folder walk of the collection scan: every folder below a root, once,
// subfolders in album-list order.
#include <QString>
#include <QStringList>

#include <functional>

namespace tw {

// Asked between entries while the walk runs; false ends the walk (the
// program is closing). This is where the window is let run.
using WalkGoOn = std::function<bool()>;

// Told about each folder: its path, whether it is an album (it holds a
// visible "*.mp3" file), and the smallest path still waiting to be walked
// (nullptr when none): no album that sorts before it can turn up any more.
// Answers whether to go on.
using WalkVisit = std::function<bool(const QString &folder, bool album, const QString *lowestWaiting)>;

// Walks root and every folder below it. Names beginning with "." and
// folders and files whose DOS attributes say hidden or system are left out
// (the root is taken as it is); links are followed, and a folder reached
// twice (a link loop, or two names of one folder) is walked the first time
// only. A folder that cannot be opened is skipped.
// otherSound, when given, gathers the kinds of sound file other than MP3
// that the walk met (otherSoundKinds names them).
void walkFolders(const QString &root, const WalkGoOn &goOn, const WalkVisit &visit, unsigned *otherSound = nullptr);

// The names of the kinds of sound file in a set that walkFolders gathered,
// in a fixed order ("FLAC", "Ogg" ...).
QStringList otherSoundKinds(unsigned kinds);

// The visible "*.mp3" names of one folder in the order the file system
// lists them; false when the folder cannot be opened.
bool listMp3Files(const QString &folder, QStringList &names);

} // namespace tw
