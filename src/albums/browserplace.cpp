/*
 * Computes the album browser's top-left corner in twips from the windows' rectangles.
 */
#include "albums/browserplace.h"

namespace tw {

QPoint browserPlaceAtMainWindow(const QRect &mainWindow) { return mainWindow.topLeft(); }

QPoint browserPlaceAtMiniBar(const QRect &miniBar, int browserWidth)
{
    // The browser's right edge lands 270 twips past the bar's right edge.
    return {miniBar.x() + 270 - (browserWidth - miniBar.width()), miniBar.y() - 60};
}

QPoint browserPlaceAtPointer(const QRect &mainWindow, int pointerY)
{
    return {mainWindow.x(), mainWindow.y() + pointerY};
}

} // namespace tw
