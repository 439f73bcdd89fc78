#pragma once
// How a tag's text field is cleaned for showing, whatever kind of tag it
// comes from.
#include <QString>

namespace tw {

// Without blanks at either end; NULs, tabs and the like stay (the display
// shows them as symbols).
QString trimBlanks(const QString &text);
// Up to its first NUL (the padding of fixed-width fields), without blanks
// at either end.
QString tagText(QString text);

} // namespace tw
