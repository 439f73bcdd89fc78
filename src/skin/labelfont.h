#pragma once
// The look of the main window's display labels: a small sans serif at
// 6.75 points with a CJK fallback, no background, plain text.
#include <QColor>
#include <QFont>

class QLabel;

namespace tw {

QFont labelFont();
// The sans serif with the CJK fallback at any size, for the windows that
// are not skinned (the About box).
QFont sansFont(double pointSize);

// Makes a label a display label: transparent, plain text (an ampersand is
// itself, markup is text), no margins, the given text colour and alignment.
void makeDisplayLabel(QLabel *label, const QColor &colour, Qt::Alignment alignment);

} // namespace tw
