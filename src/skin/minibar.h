#pragma once
// The mini bar: the small always-on-top strip the player folds into. Its
// controls' places, what each mouse button does where, and the steps of
// loading and unloading it, apart from its widgets (the window is
// FrmMiniBar in src/forms, which only carries these steps out).
#include "base/commands.h"
#include "base/controls.h"

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QRect>
#include <QString>
#include <Qt>
#include <array>

namespace tw {

struct WindowsState;

// What each button sends and its tool tip are the command table's.
struct MiniButtonSpec {
    MiniButton button;
    int left;          // pixels from the bar's left edge; every button is 12 x 12 at the top
    HotSpot pointerOf; // the main window's hot spot whose mouse pointer it takes
};

// In the order of the enumeration. The places are fixed whatever the size
// of the skin's bar picture.
const std::array<MiniButtonSpec, kMiniButtons> &miniButtonTable();
const MiniButtonSpec &miniButtonSpec(MiniButton button);
constexpr QSize kMiniButtonSize{12, 12};
// The bar's elapsed-time display.
constexpr QRect kMiniPosRect{6, 1, 25, 10};

// What a mouse press on the bar does.
struct BarAction {
    enum Kind { Nothing, Command, PopupOptions, DragForm };
    Kind kind = Nothing;
    Cmd code{}; // for Command
    bool operator==(const BarAction &) const = default;
};
// On one of the five buttons that send their command at the press
// (MbPrev..MbNext): the right button opens the options menu, any other sends
// the command. Nothing on the others, which act on a click.
BarAction buttonMouseDown(MiniButton button, Qt::MouseButton mouse);
// On the bar's background or its time display: left drags, right opens the
// options menu, middle does nothing.
BarAction backgroundMouseDown(Qt::MouseButton mouse);

// The bar's place when it opens: its right edge on the main window's right
// edge, its top on the main window's top.
QRect miniBarGeometry(const QRect &mainWindow, QSize rollup);
// The main window's place when the bar closes: its right edge on the bar's;
// its top on the bar's top, or, when the main window would run off the
// bottom of the screen, its bottom on the bar's top. Near the other edges
// it is moved onto the screen likewise, so that it is never left partly
// off it (a window larger than the screen shows its top left corner).
QPoint mainWindowPlace(const QRect &bar, QSize mainWindow, const QRect &screen);

// What the bar takes from the main window each time it loads.
struct MiniBarSource {
    QRect window;                                     // the main window's place and size
    QImage rollup;                                    // the skin's bar picture ("rollup.bmp")
    QColor timeColour;                                // the main window's elapsed-time colour
    QCursor pointer;                                  // the main window's own pointer
    std::array<QCursor, kMiniButtons> buttonPointers; // by miniButtonTable()'s pointerOf
    QString caption;                                  // the main window's caption
};

// The bar window as loading sets it up, one step per call.
class MiniBarWindow {
public:
    virtual ~MiniBarWindow() = default;
    virtual void setBarGeometry(const QRect &geometry) = 0;
    virtual void setPicture(const QImage &picture) = 0;
    virtual void setTimeColour(const QColor &colour) = 0;
    virtual void placeButton(MiniButton button, const QRect &place) = 0;
    virtual void placeTimeLabel(const QRect &place) = 0;
    virtual void setPointers(const QCursor &bar, const std::array<QCursor, kMiniButtons> &buttons) = 0;
    virtual void refresh() = 0;
    virtual void ShapeWindow(QRgb keyColour) = 0;
    virtual void setCaption(const QString &caption) = 0;
    virtual void SetTopmost() = 0;
};

// Load of the bar: MiniBarOn, then size, place, picture, colour, control
// sizes and places, pointers, refresh, shape, caption, topmost.
void LoadMiniBar(WindowsState &windows, const MiniBarSource &from, MiniBarWindow &bar);

// Unload of the bar: MiniBarOn off, and where the main window goes; it is
// shown again unless the shutdown has begun (it is moved either way, so the
// position the shutdown saves is the one the bar gives).
struct MainWindowReturn {
    QPoint place;
    bool show = true;
};
MainWindowReturn UnloadMiniBar(WindowsState &windows, bool exiting, const QRect &bar, QSize mainWindow, const QRect &screen);

} // namespace tw
