// The mini bar's arithmetic and its loading order, without a window.
#include "base/commands.h"
#include "base/playerstate.h"
#include "skin/minibar.h"
#include "support/images.h"
#include "support/qtprint.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace tw;

namespace {

// Writes down each loading step as it comes.
class RecordingBar : public MiniBarWindow {
public:
    QStringList steps;
    QRect geometry;
    std::array<QRect, kMiniButtons> buttons{};
    QRect time;
    QRgb key = 0;

    void setBarGeometry(const QRect &g) override { geometry = g, steps << "geometry"; }
    void setPicture(const QImage &) override { steps << "picture"; }
    void setTimeColour(const QColor &) override { steps << "colour"; }
    void placeButton(MiniButton b, const QRect &r) override
    {
        buttons[static_cast<int>(b)] = r;
        if (steps.last() != "buttons")
            steps << "buttons";
    }
    void placeTimeLabel(const QRect &r) override { time = r, steps << "time"; }
    void setPointers(const QCursor &, const std::array<QCursor, kMiniButtons> &) override { steps << "pointers"; }
    void refresh() override { steps << "refresh"; }
    void ShapeWindow(QRgb k) override { key = k, steps << "shape"; }
    void setCaption(const QString &) override { steps << "caption"; }
    void SetTopmost() override { steps << "topmost"; }
};

} // namespace

TEST(MiniBar, LoadsInOrderAndTakesItsSizeFromThePicture)
{
    for (const QSize rollup : {QSize(140, 12), QSize(200, 20)}) {
        PlayerState st;
        RecordingBar bar;
        MiniBarSource from;
        from.window = QRect(100, 50, 350, 175);
        from.rollup = test::solid(rollup.width(), rollup.height(), 0xFF336699);
        LoadMiniBar(st, from, bar);
        EXPECT_TRUE(st.MiniBarOn);
        EXPECT_EQ(bar.steps, QStringList({"geometry", "picture", "colour", "buttons", "time", "pointers", "refresh",
                                          "shape", "caption", "topmost"}));
        // The top-right corners meet.
        EXPECT_EQ(bar.geometry.size(), rollup);
        EXPECT_EQ(bar.geometry.topRight(), from.window.topRight());
        EXPECT_EQ(bar.key, 0xFFFF00FFu);
        // The controls keep their places whatever the picture's size.
        EXPECT_EQ(bar.time, QRect(6, 1, 25, 10));
        const int lefts[kMiniButtons] = {34, 48, 62, 76, 90, 112, 126};
        for (int i = 0; i < kMiniButtons; ++i)
            EXPECT_EQ(bar.buttons[i], QRect(lefts[i], 0, 12, 12)) << i;
    }
}

TEST(MiniBar, MainWindowComesBackAtTheBarOrAboveItNearTheBottom)
{
    const QSize main(350, 175);
    const QRect screen(0, 0, 1024, 800);
    const struct {
        QRect bar;
        QPoint main;
    } rows[] = {
        {{310, 100, 140, 12}, {100, 100}}, // right edges meet, tops too
        {{310, 625, 140, 12}, {100, 625}}, // exactly fits above the screen's bottom
        {{310, 626, 140, 12}, {100, 451}}, // would run off: its bottom on the bar's top
        {{310, 100, 200, 20}, {160, 100}}, // another bar size
        // Near the other edges it comes back whole on the screen.
        {{0, 790, 140, 12}, {0, 615}},
        {{0, 0, 140, 12}, {0, 0}},
        {{-100, -5, 140, 12}, {0, 0}},
        {{950, 300, 140, 12}, {674, 300}}, // the bar partly off the right edge
        {{209, 40, 140, 12}, {0, 40}},
        {{210, 40, 140, 12}, {0, 40}},
        {{211, 40, 140, 12}, {1, 40}},
    };
    for (const auto &r : rows)
        EXPECT_EQ(mainWindowPlace(r.bar, main, screen), r.main) << r.bar.x() << "," << r.bar.y();

    // A second screen right of the first: its own edges count.
    const QRect right(1024, 0, 1280, 1024);
    EXPECT_EQ(mainWindowPlace({1030, 900, 140, 12}, main, right), QPoint(1024, 725));
    EXPECT_EQ(mainWindowPlace({1500, 100, 140, 12}, main, right), QPoint(1290, 100));
    // A window larger than the screen shows its top left corner.
    EXPECT_EQ(mainWindowPlace({100, 100, 140, 12}, {700, 500}, {0, 0, 640, 480}), QPoint(0, 0));

    // Opening and closing without a move puts the main window back where it was.
    const QRect window(123, 45, 350, 175);
    EXPECT_EQ(mainWindowPlace(miniBarGeometry(window, {140, 12}), main, screen), window.topLeft());
}

TEST(MiniBar, UnloadShowsTheMainWindowUnlessShuttingDown)
{
    const QRect screen(0, 0, 1024, 800);
    PlayerState st;
    st.MiniBarOn = true;
    EXPECT_TRUE(UnloadMiniBar(st, st.Exiting, {310, 100, 140, 12}, {350, 175}, screen).show);
    EXPECT_FALSE(st.MiniBarOn);
    st.MiniBarOn = true;
    st.Exiting = true;
    const MainWindowReturn back = UnloadMiniBar(st, st.Exiting, {310, 700, 140, 12}, {350, 175}, screen);
    EXPECT_FALSE(back.show);
    EXPECT_EQ(back.place, QPoint(100, 525)); // moved all the same
    EXPECT_FALSE(st.MiniBarOn);
}

TEST(MiniBar, MouseButtonsOnTheBar)
{
    using A = BarAction;
    const struct {
        MiniButton button;
        Cmd code;
    } commands[] = {{MiniButton::MbPrev, Cmd::PrevTrack},
                    {MiniButton::MbPlay, Cmd::DoubleSpeed},
                    {MiniButton::MbPause, Cmd::Pause},
                    {MiniButton::MbStop, Cmd::Stop},
                    {MiniButton::MbNext, Cmd::NextTrack}};
    for (const auto &c : commands) {
        EXPECT_EQ(buttonMouseDown(c.button, Qt::LeftButton), (A{A::Command, c.code}));
        EXPECT_EQ(buttonMouseDown(c.button, Qt::MiddleButton), (A{A::Command, c.code}));
        EXPECT_EQ(buttonMouseDown(c.button, Qt::RightButton), (A{A::PopupOptions}));
    }
    // Restore and exit act on a click, not on the press.
    EXPECT_EQ(buttonMouseDown(MiniButton::MbRest, Qt::RightButton), A{});
    EXPECT_EQ(buttonMouseDown(MiniButton::MbExit, Qt::LeftButton), A{});
    EXPECT_EQ(backgroundMouseDown(Qt::LeftButton), (A{A::DragForm}));
    EXPECT_EQ(backgroundMouseDown(Qt::RightButton), (A{A::PopupOptions}));
    EXPECT_EQ(backgroundMouseDown(Qt::MiddleButton), A{});
}
