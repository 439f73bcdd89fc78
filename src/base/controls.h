#pragma once
// Names of the main window's hot spots and face holders and of the mini
// bar's hot spots, and the face table that ties them together: where each
// face sits in the two strips, its size, and the hot spot it is painted at.
#include <QPoint>
#include <QSize>
#include <array>

namespace tw {

// A line per row of the window.
// clang-format off
enum class HotSpot {
    HsExit, HsMiniBar, HsMin, HsSwitchList, HsNextAlbum, HsPrevAlbum,
    HsIntro, HsRepeat, HsRandom, HsMute,
    HsPrTrack, HsPlay, HsPause, HsStop, HsNeTrack,
    HsAlbum0, // HsAlbum(k) is HsAlbum0 + k, k = 0..26
};
// clang-format on
constexpr int kAlbumButtons = 27;
constexpr int kHotSpotCount = static_cast<int>(HotSpot::HsAlbum0) + kAlbumButtons;
constexpr HotSpot HsAlbum(int k) { return static_cast<HotSpot>(static_cast<int>(HotSpot::HsAlbum0) + k); }
constexpr int albumIndexOf(HotSpot h) { return static_cast<int>(h) - static_cast<int>(HotSpot::HsAlbum0); }

// The mini bar's hot spots.
enum class MiniButton { MbPrev, MbPlay, MbPause, MbStop, MbNext, MbRest, MbExit };
constexpr int kMiniButtons = 7;

// The display labels of the main window.
enum class Label { LbAlbum, LbTrackName, LbTrack, LbPos, LbTotal, KBPS, LbKBPS, KHZ, LbKhz };
constexpr int kLabelCount = 9;

// The top bar's faces, then the buttons'.
// clang-format off
enum class Face {
    PExit, PmBar, Pmin, PnAl, PSwitch, PpAl, PAlbum,
    Pintro, Prepeat, Prandom, Pmute, Pprev, Pplay, Ppause, Pstop, Pnext,
};
// clang-format on
constexpr int kFaceCount = 16;

enum class Strip { TopBar, Buttons };

struct FaceSpec {
    Face face;
    Strip strip;
    QPoint normal; // element 0 in the strip
    QPoint lit;    // element 1 in the strip
    QSize size;
    HotSpot hotSpot; // the button it is painted at (album faces: every HsAlbum)
};

// In the order the layout copies and paints them.
inline const std::array<FaceSpec, kFaceCount> &faceTable()
{
    static const std::array<FaceSpec, kFaceCount> table{{
        {Face::PExit, Strip::TopBar, {0, 0}, {10, 0}, {10, 10}, HotSpot::HsExit},
        {Face::PmBar, Strip::TopBar, {20, 0}, {30, 0}, {10, 10}, HotSpot::HsMiniBar},
        {Face::Pmin, Strip::TopBar, {40, 0}, {50, 0}, {10, 10}, HotSpot::HsMin},
        {Face::PnAl, Strip::TopBar, {100, 0}, {110, 0}, {10, 10}, HotSpot::HsNextAlbum},
        {Face::PSwitch, Strip::TopBar, {80, 0}, {90, 0}, {10, 10}, HotSpot::HsSwitchList},
        {Face::PpAl, Strip::TopBar, {60, 0}, {70, 0}, {10, 10}, HotSpot::HsPrevAlbum},
        {Face::PAlbum, Strip::TopBar, {120, 0}, {130, 0}, {10, 10}, HotSpot::HsAlbum0},
        {Face::Pintro, Strip::Buttons, {0, 0}, {0, 12}, {24, 12}, HotSpot::HsIntro},
        {Face::Prepeat, Strip::Buttons, {24, 0}, {24, 12}, {24, 12}, HotSpot::HsRepeat},
        {Face::Prandom, Strip::Buttons, {48, 0}, {48, 12}, {24, 12}, HotSpot::HsRandom},
        {Face::Pmute, Strip::Buttons, {72, 0}, {72, 12}, {24, 12}, HotSpot::HsMute},
        {Face::Pprev, Strip::Buttons, {96, 0}, {96, 12}, {24, 12}, HotSpot::HsPrTrack},
        {Face::Pplay, Strip::Buttons, {120, 0}, {120, 12}, {24, 12}, HotSpot::HsPlay},
        {Face::Ppause, Strip::Buttons, {144, 0}, {144, 12}, {24, 12}, HotSpot::HsPause},
        {Face::Pstop, Strip::Buttons, {168, 0}, {168, 12}, {24, 12}, HotSpot::HsStop},
        {Face::Pnext, Strip::Buttons, {192, 0}, {192, 12}, {24, 12}, HotSpot::HsNeTrack},
    }};
    return table;
}

inline const FaceSpec &faceSpec(Face f)
{
    for (const auto &spec : faceTable())
        if (spec.face == f)
            return spec;
    return faceTable().front();
}

} // namespace tw
