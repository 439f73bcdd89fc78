#pragma once
// The main window's persistent image and the button faces painted on it.
// The window paints itself from image(); every change reports the rectangle
// that needs repainting through the dirty callback.
#include "base/controls.h"
#include "skin/layout.h"
#include "skin/skin.h"

#include <QImage>
#include <QRect>
#include <array>
#include <functional>
#include <optional>

namespace tw {

// The buttons that show their pressed face only while the mouse is down.
struct MomentaryButton {
    HotSpot hotSpot;
    Face face;
};
const std::array<MomentaryButton, 7> &momentaryButtons();
std::optional<Face> momentaryFace(HotSpot hotSpot);

class FaceCanvas {
public:
    using DirtyCallback = std::function<void(const QRect &)>;

    // Takes the plate as the window's image, cuts both faces of every holder
    // out of the strips and places the hot spots; paints nothing yet.
    void setUp(const Skin &skin, const SkinLayout &layout);
    // The layout's starting faces, painted without repaint requests: every
    // button its normal face, the playlist switch its "cover shown" face,
    // the album buttons nothing (they follow the album list).
    void paintStartingFaces();

    void setDirtyCallback(DirtyCallback callback) { dirty_ = std::move(callback); }

    // Copies the plate back under a hot spot, wiping its face.
    void RestorePlate(HotSpot hotSpot, int width, int height);
    // A face over what the window shows there (key colour clear), then a
    // repaint; the album buttons stack the current-album face this way.
    void paintFace(HotSpot hotSpot, Face face, int index);
    // The plate, then the face over it (key colour clear), then a repaint.
    void ShowFace(HotSpot hotSpot, Face face, int index);

    // Mouse down and up on a momentary button; false for any other hot spot.
    bool pressButton(HotSpot hotSpot) { return showMomentary(hotSpot, 1); }
    bool releaseButton(HotSpot hotSpot) { return showMomentary(hotSpot, 0); }

    const QImage &image() const { return image_; }
    const QImage &plate() const { return plate_; }
    const QImage &face(Face face, int index) const;
    QPoint hotSpotPixel(HotSpot hotSpot) const { return hotSpots_[static_cast<int>(hotSpot)]; }

private:
    bool showMomentary(HotSpot hotSpot, int index);
    void report(const QRect &rect) const;

    QImage image_;
    QImage plate_;
    std::array<std::array<QImage, 2>, kFaceCount> faces_;
    std::array<QPoint, kHotSpotCount> hotSpots_{};
    DirtyCallback dirty_;
};

} // namespace tw
