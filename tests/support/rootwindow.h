#pragma once
// What the X server's root window shows as its background: the pixmap that
// _XROOTPMAP_ID names, read back pixel by pixel (Xvfb paints no root
// background into what a screenshot of the root reads).
#include <QImage>
#include <QPoint>
#include <cstdint>

namespace tw::test {

// The pixmaps the two properties name (0: absent).
std::uint32_t rootPixmapProperty(const char *name = "_XROOTPMAP_ID");

// The whole pixmap _XROOTPMAP_ID names (the screen's size for a wallpaper
// Tunewell set); a null image when there is none.
QImage rootBackground();

// A pixmap of one colour made by a client the server keeps, put on the root
// as another wallpaper setter would; answers its id.
std::uint32_t putRootBackground(QRgb colour);

// A plain colour on the root and no properties, as "xsetroot -solid" or a
// window manager's background colour leaves it.
void putRootColour(QRgb colour);
// What the screen shows at a point of the root that no window covers.
QRgb rootShownAt(QPoint at);

// The root with no background pixmap and no properties, as after start-up.
void clearRootBackground();

// Whether the server still holds the pixmap.
bool pixmapExists(std::uint32_t pixmap);

} // namespace tw::test
