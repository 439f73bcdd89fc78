#pragma once
// What tunewell-tag prints about one file.
#include <QByteArray>
#include <QString>

namespace tw {
class clsMP3;
struct TrackTags;
}

namespace tw::tag {

// The ID3v1 and header fields of clsMP3 in the class's order, then the
// ID3v2 tag's fields (read only; the tool writes ID3v1 alone).
// "Name: value" lines, headed by the file name as given. Texts lose the NUL
// padding at their end and show control characters as escapes (\x1b), a
// backslash as "\\", so each value stays on its line and out of the
// terminal's commands.
QByteArray textReport(const QString &shownName, clsMP3 &mp3, const QString &readHeader, const TrackTags &v2);
// One line of JSON: texts as strings (blanks and NULs kept), flags and
// numbers as numbers, keys spelt as the class spells its properties.
QByteArray jsonReport(clsMP3 &mp3, const QString &readHeader, const TrackTags &v2);

} // namespace tw::tag
