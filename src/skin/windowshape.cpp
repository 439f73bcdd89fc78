#include "skin/windowshape.h"

#include "platform/x11shape.h"
#include "skin/shape.h"

#include <QWidget>

namespace tw {

void ShapeWindow(QWidget &window, const QImage &image, QRgb key)
{
    // On X the outline goes to the server from here: the toolkit sends a
    // mask as rectangles in one request, which a finely cut picture
    // overflows (the server then drops the program), and it takes an empty
    // region for no mask at all. At one screen pixel per pixel the server's
    // bitmap comes straight from the picture.
    if (onX11()) {
        const qreal ratio = window.devicePixelRatioF();
        if (ratio == 1.0 && image.size() == window.size() && setX11WindowMask(window.winId(), shapeMask(image, key)))
            return;
        if (setX11WindowShape(window.winId(), window.size(), shapeRegion(image, key), ratio))
            return;
    }
    const QRegion region = shapeRegion(image, key);
    // Elsewhere the toolkit's mask; there a window with nothing left keeps a pixel.
    window.setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
}

} // namespace tw
