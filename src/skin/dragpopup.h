#pragma once
// Moving a frameless window and popping the options menu up on it: the same
// for the main window and the mini bar.
#include <QPoint>

class QMenu;
class QWidget;

namespace tw {

// Lets the window system move the window as if its title bar were dragged;
// it follows the pointer until the button is let go.
void DragForm(QWidget &window);

// Pops menu up centred on x = at.x and 100 twips above at.y, at in the
// window's own pixels; returns when the menu has closed.
void PopupOptions(QMenu &menu, QWidget &window, QPoint at, int twipsPerPixelY);

} // namespace tw
