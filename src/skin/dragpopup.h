#pragma once
// Moving a frameless window and popping the options menu up on it: the same
// for the main window and the mini bar.
#include <QPoint>

class QMenu;
class QWidget;

namespace tw {

// Called on a left press: lets the window system move the window as if its
// title bar were dragged, from the moment the pointer moves with the button
// held, until the button is let go. A press without a move stays a click,
// so a double click on the window's background reaches the window even
// under a window manager.
void DragForm(QWidget &window);

// Pops menu up centred on x = at.x and 100 twips above at.y, at in the
// window's own pixels; returns when the menu has closed.
void PopupOptions(QMenu &menu, QWidget &window, QPoint at, int twipsPerPixelY);

} // namespace tw
