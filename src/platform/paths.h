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

// Wildcard match ("*front*.jpg") without regard to case.
bool matchesPattern(const QString &name, const QString &pattern);

// Bytes of a path for the system calls: file names that are not valid UTF-8
// round-trip through QFile::encodeName/decodeName.
QByteArray nativePath(const QString &path);
QString fromNativePath(const QByteArray &bytes);

} // namespace tw
