/*
 * Computes the main window's control rectangles from the plate size and the screen's twips per
 * pixel. LayoutSkin places every label, hot spot and area in twips, most of them relative to ones
 * placed before. It converts to pixels only at the end through twipsToPixels, so fractional pixels
 * along the chain are rounded once. Moving an anchor such as lbPos moves every control placed from
 * it.
 */
#include "skin/layout.h"

#include <cmath>

namespace tw {

namespace {

// A control's place in twips; halves of a pixel survive until painting.
struct Twips {
    double left = 0, top = 0, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

class Builder {
public:
    Builder(int tx, int ty) : tx_(tx), ty_(ty) {}

    // Example: with tx 15, px(168) is 2520 twips.
    double px(double x) const { return x * tx_; } // horizontal pixels to twips
    double py(double y) const { return y * ty_; }

    QRect toPixels(const Twips &t) const { return twipsToPixels(t.left, t.top, t.width, t.height, tx_, ty_); }

private:
    int tx_, ty_;
};

} // namespace

QRect twipsToPixels(double left, double top, double width, double height, int twipsPerPixelX, int twipsPerPixelY)
{
    // Factors below 1 are raised to 1, so the divisions never divide by zero.
    const int tx = qMax(1, twipsPerPixelX), ty = qMax(1, twipsPerPixelY);
    // floor(v + 0.5) rounds halves upward, negatives included: 76.5 gives 77 and -7.5 gives -7.
    const auto round = [](double v) { return int(std::floor(v + 0.5)); };
    return QRect(round(left / tx), round(top / ty), round(width / tx), round(height / ty));
}

int twipsPerPixel(double logicalDpi)
{
    if (logicalDpi <= 0)
        return 15;
    // An inch is 1440 twips, so 96 dpi gives 15 and 120 dpi gives 12; truncation makes 100 dpi
    // give 14. A dpi of zero or less falls back to 15.
    return qMax(1, int(1440.0 / logicalDpi));
}

SkinLayout LayoutSkin(QSize plate, int twipsPerPixelX, int twipsPerPixelY)
{
    // These are clamped the same way as in twipsToPixels, so px and py scale by the same factor
    // the final conversion divides by.
    const int tx = qMax(1, twipsPerPixelX), ty = qMax(1, twipsPerPixelY);
    const Builder b(tx, ty);
    auto px = [&](double v) { return b.px(v); };
    auto py = [&](double v) { return b.py(v); };

    const double windowWidth = px(plate.width());

    // Sizes the window definition gives in twips.
    Twips lbAlbum{0, 0, 0, 180}, lbTrackName{0, 0, 0, 180}, lbTrack{0, 0, 1425, 180};
    Twips lbPos{0, 0, 375, 150}, lbTotal{0, 0, 375, 150};
    Twips kbps{0, 0, 255, 150}, lbKbps{0, 0, 345, 150}, khz{0, 0, 420, 150}, lbKhz{0, 0, 255, 150};
    Twips seekBack{0, 0, 0, 100};
    // imgSeek is given in fixed twips that px and py do not scale; at 15 twips per pixel it
    // becomes 1 by 2 pixels at pixel (1, 3).
    const Twips imgSeek{15, 45, 15, 30};

    const Twips imgCover{px(4), py(15), px(156), py(156)};
    const Twips playList = imgCover;

    auto hot = [&](double left, double top, double w, double h) { return Twips{left, top, w, h}; };
    // The title-bar buttons run right to left from the window's right edge, each 11 pixels left of
    // the one before. With a 320-pixel plate at 15 twips, hsExit starts at pixel 305, hsMiniBar at
    // 294 and hsMin at 283.
    const Twips hsExit = hot(windowWidth - px(15), py(2), px(10), py(10));
    const Twips hsMiniBar = hot(hsExit.left - px(11), py(2), px(10), py(10));
    const Twips hsMin = hot(hsMiniBar.left - px(11), py(2), px(10), py(10));
    // Example at 15 twips: playList spans 60 to 2400 twips, so the left edge is (2400 - 105) / 2 =
    // 1147.5 twips, which is pixel 76.5 and rounds to 77.
    const Twips hsSwitchList = hot((playList.left + playList.width - px(7)) / 2, py(2), px(10), py(10));
    const Twips hsNextAlbum = hot(hsSwitchList.left + px(17), py(2), px(10), py(10));
    const Twips hsPrevAlbum = hot(hsSwitchList.left - px(17), py(2), px(10), py(10));

    lbPos.left = px(168);
    lbPos.top = py(130);
    lbTotal.left = px(312);
    lbTotal.top = lbPos.top;
    seekBack.left = lbPos.left;
    // seekBack hangs below lbPos and reaches lbTotal's right edge. At 15 twips it runs from 2520
    // to 4680 + 375 = 5055 twips, which is 2535 twips or 169 pixels wide.
    seekBack.top = lbPos.bottom();
    seekBack.width = lbTotal.right() - seekBack.left;
    lbTrackName.left = seekBack.left + px(2);
    lbTrackName.top = lbPos.top - py(16);
    lbTrackName.width = seekBack.width - px(4);
    lbTrack.left = lbPos.right() + px(10);
    lbTrack.top = lbPos.top - py(4);
    kbps.left = lbPos.left + px(15);
    kbps.top = lbTrackName.top - py(14);
    lbKbps.left = kbps.right() + px(2);
    lbKbps.top = kbps.top;
    khz.left = lbKbps.right() + px(48);
    khz.top = kbps.top;
    lbKhz.left = khz.right() + px(2);
    lbKhz.top = kbps.top;
    lbAlbum.left = seekBack.left;
    lbAlbum.top = imgCover.top;
    lbAlbum.width = seekBack.width;

    const Twips hsIntro = hot(lbPos.left + px(35), kbps.top - py(17), px(24), py(12));
    const Twips hsRepeat = hot(hsIntro.right() + px(2), hsIntro.top, hsIntro.width, hsIntro.height);
    const Twips hsRandom = hot(hsRepeat.right() + px(2), hsIntro.top, hsIntro.width, hsIntro.height);
    const Twips hsMute = hot(hsRandom.right() + px(2), hsIntro.top, hsIntro.width, hsIntro.height);
    const Twips hsPrTrack = hot(seekBack.left + px(22), seekBack.top + py(15), px(24), py(12));
    // The transport buttons sit one pixel apart: each one starts 24 + 1 pixels, in twips, after
    // the previous one.
    const double step = hsPrTrack.width + px(1);
    const Twips hsPlay = hot(hsPrTrack.left + step, hsPrTrack.top, hsPrTrack.width, hsPrTrack.height);
    const Twips hsPause = hot(hsPlay.left + step, hsPrTrack.top, hsPrTrack.width, hsPrTrack.height);
    const Twips hsStop = hot(hsPause.left + step, hsPrTrack.top, hsPrTrack.width, hsPrTrack.height);
    const Twips hsNeTrack = hot(hsStop.left + step, hsPrTrack.top, hsPrTrack.width, hsPrTrack.height);

    SkinLayout out;
    out.window = plate;
    out.imgCover = b.toPixels(imgCover);
    out.playList = b.toPixels(playList);
    out.seekBack = b.toPixels(seekBack);
    out.imgSeek = b.toPixels(imgSeek);

    auto setLabel = [&](Label l, const Twips &t) { out.labels[static_cast<int>(l)] = b.toPixels(t); };
    setLabel(Label::LbAlbum, lbAlbum);
    setLabel(Label::LbTrackName, lbTrackName);
    setLabel(Label::LbTrack, lbTrack);
    setLabel(Label::LbPos, lbPos);
    setLabel(Label::LbTotal, lbTotal);
    setLabel(Label::KBPS, kbps);
    setLabel(Label::LbKBPS, lbKbps);
    setLabel(Label::KHZ, khz);
    setLabel(Label::LbKhz, lbKhz);

    auto setHot = [&](HotSpot h, const Twips &t) { out.hotSpots[static_cast<int>(h)] = b.toPixels(t); };
    setHot(HotSpot::HsExit, hsExit);
    setHot(HotSpot::HsMiniBar, hsMiniBar);
    setHot(HotSpot::HsMin, hsMin);
    setHot(HotSpot::HsSwitchList, hsSwitchList);
    setHot(HotSpot::HsNextAlbum, hsNextAlbum);
    setHot(HotSpot::HsPrevAlbum, hsPrevAlbum);
    setHot(HotSpot::HsIntro, hsIntro);
    setHot(HotSpot::HsRepeat, hsRepeat);
    setHot(HotSpot::HsRandom, hsRandom);
    setHot(HotSpot::HsMute, hsMute);
    setHot(HotSpot::HsPrTrack, hsPrTrack);
    setHot(HotSpot::HsPlay, hsPlay);
    setHot(HotSpot::HsPause, hsPause);
    setHot(HotSpot::HsStop, hsStop);
    setHot(HotSpot::HsNeTrack, hsNeTrack);
    // The album buttons keep the places of the window definition.
    for (int k = 0; k < kAlbumButtons; ++k) {
        // Nine album buttons fill a row. Button 10 is row 1, column 1, at 3000 by 750 twips; these
        // places are fixed twips that the screen's factors do not scale.
        const int r = k / 9, c = k % 9;
        setHot(HsAlbum(k), Twips{2760.0 + 240 * c, 540.0 + 210 * r, 150, 150});
    }
    return out;
}

} // namespace tw
