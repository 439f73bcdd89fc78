#pragma once
#include <QString>

namespace tw {

// A file name, folder name or tag text as every label, list, tool tip and
// caption shows it. The text ends at its first NUL (the padding of tag
// fields, with the blanks before it); control characters show as visible
// symbols (a line feed as U+2424, the other C0 controls and DEL as their
// pictures, the rest as U+FFFD), so a name never breaks a line or hides a
// character; and half a surrogate pair (a byte of a name that was not
// UTF-8) shows as U+FFFD.
QString displayText(const QString &text);

} // namespace tw
