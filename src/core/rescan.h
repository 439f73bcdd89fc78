#pragma once
// Working on the collection as a whole: another folder becomes the
// collection ("新的位置..."), and the current album opens in the desktop's
// file manager ("浏览...").
#include <QString>

namespace tw {

struct App;

// The folder dialog, then the rescan; a cancelled dialog changes nothing.
void OptReScan(App &app);
// The rescan after the dialog: folder becomes the collection (a folder that
// cannot be opened leaves the old root to be scanned again), intro, random,
// repeat and mute go off, and album 0 starts at its first track.
void reScanTo(App &app, const QString &folder);

// Opens the current album's folder in the file manager; nothing is waited
// for, and without xdg-open nothing happens.
void OPtBrowse(App &app);

} // namespace tw
