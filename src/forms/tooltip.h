#pragma once
#include <QString>

namespace tw {

// A tool tip that shows text exactly as it is. The toolkit takes a tip that
// looks like markup ("<b>Bold & Co") as rich text; such text goes as
// escaped rich text that keeps its blanks and does not wrap, like a plain tip.
QString plainToolTip(const QString &text);

} // namespace tw
