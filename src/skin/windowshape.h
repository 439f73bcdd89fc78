#pragma once
// Cutting a skinned window's outline out of its picture.
#include <QImage>

class QWidget;

namespace tw {

// Every pixel of image that has the key colour is cut out of the top-level
// window (the main window, the mini bar), however finely the picture is
// cut; a picture of nothing but the key colour leaves nothing of it.
void ShapeWindow(QWidget &window, const QImage &image, QRgb key);

} // namespace tw
