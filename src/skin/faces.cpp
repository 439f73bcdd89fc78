/*
 * Keeps the main window's image and the button faces drawn on it. setUp converts the plate, cuts a
 * normal and a lit face for every faceTable entry out of the top-bar or buttons strip, and records
 * each hot spot's top-left pixel. The painting calls then draw faces onto image_ with TransBlit,
 * which leaves the key colour clear, or copy plate pixels back with plainBlit. paintFace and
 * paintStartingFaces report the changed area through the dirty callback. setUp must run before any
 * painting, because the faces and hot-spot positions are empty until then.
 */
#include "skin/faces.h"

#include "skin/transblit.h"

namespace tw {

// Maps each momentary hot spot to the face shown there; index 1 of a face is the pressed look and
// index 0 the released one.
const std::array<MomentaryButton, 7> &momentaryButtons()
{
    static const std::array<MomentaryButton, 7> table{{
        {HotSpot::HsExit, Face::PExit},
        {HotSpot::HsMiniBar, Face::PmBar},
        {HotSpot::HsMin, Face::Pmin},
        {HotSpot::HsPrevAlbum, Face::PpAl},
        {HotSpot::HsNextAlbum, Face::PnAl},
        {HotSpot::HsPrTrack, Face::Pprev},
        {HotSpot::HsNeTrack, Face::Pnext},
    }};
    return table;
}

// A linear search; any hot spot missing from the table gives nullopt, which makes pressButton and
// releaseButton return false.
std::optional<Face> momentaryFace(HotSpot hotSpot)
{
    for (const auto &b : momentaryButtons())
        if (b.hotSpot == hotSpot)
            return b.face;
    return std::nullopt;
}

void FaceCanvas::setUp(const Skin &skin, const SkinLayout &layout)
{
    plate_ = toPaintFormat(skin.plate);
    // image_ is a separate copy so that RestorePlate can later take untouched plate pixels back
    // from plate_.
    image_ = plate_.copy();
    const QImage topBar = toPaintFormat(skin.topBar);
    const QImage buttons = toPaintFormat(skin.buttons);
    for (const FaceSpec &spec : faceTable()) {
        const QImage &strip = spec.strip == Strip::TopBar ? topBar : buttons;
        const QPoint from[2] = {spec.normal, spec.lit};
        for (int i = 0; i < 2; ++i) {
            // A holder starts as key colour, so a strip too small for the
            // fixed offsets leaves clear pixels rather than garbage.
            QImage holder(spec.size, QImage::Format_RGB32);
            holder.fill(kKeyColour);
            plainBlit(holder, 0, 0, strip, from[i].x(), from[i].y(), spec.size.width(), spec.size.height());
            faces_[static_cast<int>(spec.face)][i] = holder;
        }
    }
    for (int h = 0; h < kHotSpotCount; ++h)
        hotSpots_[h] = layout.hotSpots[h].topLeft();
}

void FaceCanvas::paintStartingFaces()
{
    for (const FaceSpec &spec : faceTable()) {
        if (spec.face == Face::PAlbum)
            continue;
        // The playlist switch starts on index 1, its lit face; every other face starts on index 0.
        const int index = spec.face == Face::PSwitch ? 1 : 0;
        const QPoint at = hotSpotPixel(spec.hotSpot);
        TransBlit(image_, at.x(), at.y(), face(spec.face, index), 0, 0, spec.size.width(), spec.size.height());
    }
    report(image_.rect());
}

const QImage &FaceCanvas::face(Face face, int index) const { return faces_[static_cast<int>(face)][index ? 1 : 0]; }

void FaceCanvas::RestorePlate(HotSpot hotSpot, int width, int height)
{
    const QPoint at = hotSpotPixel(hotSpot);
    // The same coordinates are used for source and destination, because the plate and the image
    // share one pixel grid.
    plainBlit(image_, at.x(), at.y(), plate_, at.x(), at.y(), width, height);
}

void FaceCanvas::ShowFace(HotSpot hotSpot, Face f, int index)
{
    const QSize size = faceSpec(f).size;
    RestorePlate(hotSpot, size.width(), size.height());
    paintFace(hotSpot, f, index);
}

void FaceCanvas::paintFace(HotSpot hotSpot, Face f, int index)
{
    const QSize size = faceSpec(f).size;
    const QPoint at = hotSpotPixel(hotSpot);
    TransBlit(image_, at.x(), at.y(), face(f, index), 0, 0, size.width(), size.height());
    report(QRect(at, size));
}

bool FaceCanvas::showMomentary(HotSpot hotSpot, int index)
{
    const auto f = momentaryFace(hotSpot);
    if (!f)
        return false;
    ShowFace(hotSpot, *f, index);
    return true;
}

void FaceCanvas::report(const QRect &rect) const
{
    // Without a callback nothing is reported; the rectangle is clipped to the image, so a face
    // placed partly outside it reports only its visible pixels.
    if (dirty_)
        dirty_(rect.intersected(image_.rect()));
}

} // namespace tw
