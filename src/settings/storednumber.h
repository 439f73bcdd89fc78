#pragma once
// Numbers kept as text in the registry, read the way the program has always
// read them: the leading number of the text, whatever follows it.
#include <QString>

#include <optional>

namespace tw {

// The registry's number parsing: the leading number of a text, 0 when none.
double valOf(const QString &text);

// Stored numbers are 32-bit whole numbers; a value beyond that range (or an
// infinite one) is none, rather than a number wrapped into a false value.
std::optional<int> asInt32(double value);

// One of the program's own stored numbers ("WallpaperStyle", "Top",
// "Left"), rounded to a whole number; -1 when it is not stored.
int readStoredNumber(const QString &valueName);

} // namespace tw
