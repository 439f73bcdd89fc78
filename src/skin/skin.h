#pragma once
// Everything a skin gives the windows: six pictures, six optional cursors
// and the text colours. LoadSkin only loads; placing and painting is the
// layout's and the face canvas's job.
#include "skin/colorins.h"
#include "base/controls.h"

#include <QCursor>
#include <QImage>
#include <QString>
#include <array>
#include <vector>

namespace tw {

constexpr int kSkinIcons = 6;

// The icons ("icon<n>.ico") by the targets whose cursor they become.
enum SkinIcon : int {
    IconWindow = 0,       // the main window's background
    IconExitMuteStop = 1, // exit, mute, stop
    IconBarButtons = 2,   // playlist switch, mini bar, minimise, random
    IconPlayButtons = 3,  // album and track steps, intro, repeat, play, pause, the album buttons
    IconSeekBar = 4,
    IconPlayList = 5,
};

struct Skin {
    QImage topBar;                        // "buttons.bmp": fourteen 10 x 10 faces
    QImage buttons;                       // "controls.bmp": nine 24 x 12 faces in two rows
    QImage plate;                         // "plate.bmp": the main window
    QImage rollup;                        // "rollup.bmp": the mini bar
    QImage seekBack;                      // "seekback.bmp": seek bar background
    QImage seekFore;                      // "seekfore.bmp": seek bar fill
    std::array<QImage, kSkinIcons> icons; // "icon0.ico".."icon5.ico"; null when absent
    SkinColours colours = SkinColours::defaults();
};

// The built-in look, compiled into the program.
Skin defaultSkin();

// The skin folder beside the program: "<program folder>/skin/".
QString skinFolderOf(const QString &programFolder);

// Applies every file of the folder that loads and keeps what skin already
// holds for every file that is missing or unreadable. Never fails and tells
// the user nothing; a file that is there but refused is logged (lcSkin).
void LoadSkin(const QString &skinFolder, Skin &skin);

// The targets of the cursor groups: icon k becomes the mouse pointer of
// every target in cursorTargets(k), in this order.
struct CursorTarget {
    enum class Kind { Window, HotSpot, SeekBack, PlayList };
    Kind kind;
    HotSpot hotSpot = HotSpot::HsExit; // for Kind::HotSpot
    bool operator==(const CursorTarget &) const = default;
};
std::vector<CursorTarget> cursorTargets(int icon);

// The largest cursor handed to the window system. The X server takes a
// cursor's picture in one request, and one beyond its request limit breaks
// the connection; pointers are 32 or 48 pixels, so 128 leaves room.
constexpr int kMaxCursorSize = 128;

// A cursor made from an icon picture, its hot spot in the middle as with
// icons used as pointers, scaled down to fit kMaxCursorSize when larger; an
// empty cursor (Qt::ArrowCursor) for a null image.
QCursor skinCursor(const QImage &icon);

} // namespace tw
