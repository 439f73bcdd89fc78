#pragma once
// Pictures embedded in tracks, kept as files in the user's cache folder
// ($XDG_CACHE_HOME/tunewell/covers), so that the desktop's media controls
// (which take a file's address) can show them too.
#include <QByteArray>
#include <QString>

namespace tw {

// The cache file holding bytes (named by their content, so the same picture
// is one file), written when it is not there yet; empty when it cannot be
// written. The folder keeps the newest few dozen pictures.
QString cachedCoverFile(const QByteArray &bytes);

} // namespace tw
