#include "skin/windowshape.h"

#include "platform/x11shape.h"
#include "skin/shape.h"

#include <QWidget>

namespace tw {

void ShapeWindow(QWidget &window, const QImage &image, QRgb key)
{
    const QRegion region = shapeRegion(image, key);
    // On X the outline goes to the server from here: the toolkit sends a
    // mask as rectangles in one request, which a finely cut picture
    // overflows (the server then drops the program), and it takes an empty
    // region for no mask at all.
    if (onX11() && setX11WindowShape(window.winId(), window.size(), region, window.devicePixelRatioF()))
        return;
    // Elsewhere the toolkit's mask; there a window with nothing left keeps a pixel.
    window.setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
}

} // namespace tw
