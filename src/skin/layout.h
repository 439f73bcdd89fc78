#pragma once
// Where every control of the main window stands for a given plate: pure
// arithmetic, so the window only applies the rectangles it gets back.
#include "base/controls.h"

#include <QRect>
#include <QSize>
#include <array>

namespace tw {

struct SkinLayout {
    QSize window; // the plate's size
    QRect imgCover;
    QRect playList;
    QRect seekBack;
    QRect imgSeek; // inside SeekBack, at its full width (the play position narrows it)
    std::array<QRect, kLabelCount> labels{};
    std::array<QRect, kHotSpotCount> hotSpots{};

    QRect label(Label l) const { return labels[static_cast<int>(l)]; }
    QRect hotSpot(HotSpot h) const { return hotSpots[static_cast<int>(h)]; }
};

// Positions are kept in twips as the window definition has them and turned
// into whole pixels at the end, halves rounded up; the faces and the plate
// copies use the same pixels as the hot spots, so they always line up.
SkinLayout LayoutSkin(QSize plate, int twipsPerPixelX = 15, int twipsPerPixelY = 15);

// Twips per pixel of a screen with the given logical dpi (15 at 96 dpi).
int twipsPerPixel(double logicalDpi);

// A place given in twips, in whole pixels (halves rounded up).
QRect twipsToPixels(double left, double top, double width, double height, int twipsPerPixelX, int twipsPerPixelY);

} // namespace tw
