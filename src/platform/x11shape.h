#pragma once
// A top-level window's outline on the X server.
#include <QImage>
#include <QRegion>
#include <QSize>
#include <qwindowdefs.h>

namespace tw {

// The program's windows live on an X server.
bool onX11();

// Gives the X window of the given size the bounding shape region (window
// pixels, scaled by ratio for the screen). The outline goes as a bitmap,
// row by row in requests the server takes, so a picture cut into millions
// of pieces is shaped as quickly as a simple one; an empty region leaves
// nothing of the window to see or to press. False, and nothing done, when
// the program is not on X or the server cannot shape windows.
bool setX11WindowShape(WId window, QSize size, const QRegion &region, qreal ratio = 1.0);

// The same from a one-bit mask (QImage::Format_MonoLSB) of the window's
// size in screen pixels, a set bit where the window is: no region to build.
bool setX11WindowMask(WId window, const QImage &mask);

} // namespace tw
