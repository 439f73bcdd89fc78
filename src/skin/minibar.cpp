/*
 * Works out the mini bar's button places, what a mouse press does on it, and the steps for loading
 * and unloading it, using a fixed button table and the command table. LoadMiniBar runs the
 * MiniBarWindow setters in a fixed order, placing each button 12 x 12 at the bar's top.
 * UnloadMiniBar works out where the main window goes back to. Both set WindowsState::MiniBarOn,
 * the flag that says the bar is up.
 */
#include "skin/minibar.h"

#include "base/commandtable.h"
#include "base/playerstate.h"
#include "skin/colorins.h"
#include "skin/transblit.h"

namespace tw {

const std::array<MiniButtonSpec, kMiniButtons> &miniButtonTable()
{
    static const std::array<MiniButtonSpec, kMiniButtons> table{{
        {MiniButton::MbPrev, 34, HotSpot::HsPrTrack},
        {MiniButton::MbPlay, 48, HotSpot::HsPlay},
        {MiniButton::MbPause, 62, HotSpot::HsPause},
        {MiniButton::MbStop, 76, HotSpot::HsStop},
        {MiniButton::MbNext, 90, HotSpot::HsNeTrack},
        {MiniButton::MbRest, 112, HotSpot::HsMiniBar},
        {MiniButton::MbExit, 126, HotSpot::HsExit},
    }};
    return table;
}

// The enum value is used as the index, so the table must stay in enumeration order or this returns
// the wrong button's spec.
const MiniButtonSpec &miniButtonSpec(MiniButton button) { return miniButtonTable()[static_cast<int>(button)]; }

BarAction buttonMouseDown(MiniButton button, Qt::MouseButton mouse)
{
    const CommandRow *row = commandOfMiniButton(button);
    // A button with no command row, or one that acts on a click, returns Nothing even for a right
    // press, because the mouse button is only checked after this test.
    if (!row || row->miniSends != Sends::MouseDown)
        return {};
    if (mouse == Qt::RightButton)
        return {BarAction::PopupOptions};
    return {BarAction::Command, row->command};
}

BarAction backgroundMouseDown(Qt::MouseButton mouse)
{
    switch (mouse) {
    case Qt::LeftButton:
        return {BarAction::DragForm};
    case Qt::RightButton:
        return {BarAction::PopupOptions};
    default:
        return {};
    }
}

QRect miniBarGeometry(const QRect &mainWindow, QSize rollup)
{
    // For example, a main window at (100, 50) that is 300 wide and a 140 x 12 rollup give the bar
    // a left of 100 + 160 = 260 and a top of 50.
    return {QPoint(mainWindow.left() + (mainWindow.width() - rollup.width()), mainWindow.top()), rollup};
}

QPoint mainWindowPlace(const QRect &bar, QSize mainWindow, const QRect &screen)
{
    const int left = bar.left() - (mainWindow.width() - bar.width());
    const int bottom = screen.top() + screen.height();
    // For example, a screen 768 high and a window 400 high with the bar's top at 500: 500 > 368,
    // so the window's top becomes 100.
    const int top = bar.top() > bottom - mainWindow.height() ? bar.top() - mainWindow.height() : bar.top();
    const int right = screen.left() + screen.width();
    // qMin is applied before qMax, so a window larger than the screen ends up at the screen's left
    // or top edge.
    return {qMax(screen.left(), qMin(left, right - mainWindow.width())),
            qMax(screen.top(), qMin(top, bottom - mainWindow.height()))};
}

void LoadMiniBar(WindowsState &windows, const MiniBarSource &from, MiniBarWindow &bar)
{
    windows.MiniBarOn = true;
    bar.setBarGeometry(miniBarGeometry(from.window, from.rollup.size()));
    bar.setPicture(from.rollup);
    bar.setTimeColour(from.timeColour);
    for (const MiniButtonSpec &b : miniButtonTable())
        bar.placeButton(b.button, QRect(QPoint(b.left, 0), kMiniButtonSize));
    bar.placeTimeLabel(kMiniPosRect);
    bar.setPointers(from.pointer, from.buttonPointers);
    bar.refresh();
    bar.ShapeWindow(kKeyColour);
    bar.setCaption(from.caption);
    bar.SetTopmost();
}

MainWindowReturn UnloadMiniBar(WindowsState &windows, bool exiting, const QRect &bar, QSize mainWindow,
                               const QRect &screen)
{
    windows.MiniBarOn = false;
    // The place is still worked out while exiting; only show turns false.
    return {mainWindowPlace(bar, mainWindow, screen), !exiting};
}

} // namespace tw
