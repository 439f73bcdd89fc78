#pragma once
// The one place that knows how paths and file names are spelt here.
#include <QString>

namespace tw {

constexpr QChar kSep = u'/';

// A folder path with a trailing separator; empty text gives "/".
QString FixPath(const QString &path);

// The folder form a folder list keeps: no trailing separator, except "/".
QString folderForm(const QString &path);

// File names are matched without regard to case; what is on disk is kept.
bool sameName(const QString &a, const QString &b);
bool endsWithNoCase(const QString &text, const QString &suffix);
// Sort order of the album list and the album browser.
bool lessNoCase(const QString &a, const QString &b);
// The same order on parts of texts.
bool lessNoCaseView(QStringView a, QStringView b);

// Wildcard match ("*front*.jpg") without regard to case: "*" any run of
// characters, "?" one character; no sets ("[...]").
bool matchesPattern(const QString &name, const QString &pattern);

// Every path crosses between the system and QString here, and only here.
// Names are UTF-8 on disk, but nothing makes them so: each byte that is not
// part of valid UTF-8 becomes the lone surrogate U+DC80 + (byte - 0x80) and
// goes back to that very byte, so a name found by a scan opens again.
// (QFile::decodeName turns such bytes into U+FFFD, and the name is lost.)
QByteArray nativePath(const QString &path);
QString fromNativePath(const QByteArray &bytes);
void appendFromNativePath(QString &out, QByteArrayView bytes);

// A file's URL as other programs read it: its bytes, percent-encoded
// ("file:///music/caf%E9.mp3" for a name that is not UTF-8).
QString fileUrl(const QString &path);

// Whether path names a folder (or a link to one), for any name a scan found.
bool isFolder(const QString &path);

// The running program's own file, its real path, spelt as fromNativePath
// spells it (a folder name need not be UTF-8).
QString programFile();

// The process's current folder, spelt as fromNativePath spells it.
QString currentFolder();

} // namespace tw
