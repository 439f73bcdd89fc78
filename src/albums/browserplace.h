#pragma once
// Where the album browser opens. Pure arithmetic in twips, on the outer
// rectangles of the windows.
#include <QPoint>
#include <QRect>

namespace tw {

// Opened from the menu: at the main window's top-left corner ...
QPoint browserPlaceAtMainWindow(const QRect &mainWindow);
// ... or, while the mini bar stands in, with the browser's right edge 270
// twips right of the bar's right edge and its top 60 twips above the bar's.
QPoint browserPlaceAtMiniBar(const QRect &miniBar, int browserWidth);
// Opened by the right button on the cover or the playlist: at the main
// window's left edge, as far down as the pointer stands in that control.
QPoint browserPlaceAtPointer(const QRect &mainWindow, int pointerY);

} // namespace tw
