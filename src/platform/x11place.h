#pragma once
// Where a top-level window really is. A window manager that puts windows
// into frames of its own (openbox and most others) may place the frame
// after the toolkit has asked where its new window landed, and then tells
// it nothing: the toolkit goes on believing the window stands at the
// frame's first place, often (0, 0). The X server always knows.
#include <QPoint>

class QWindow;

namespace tw {

// The window's top left corner on the screen as the X server has it, in
// the toolkit's pixels; where the toolkit believed otherwise, it is put
// right, so that its own placing (dialogs centred on the window, positions
// mapped to the screen) starts from the true place too. A window not yet
// shown on the screen, or one not on an X server, answers the toolkit's
// own idea.
QPoint truePlace(QWindow &window);

} // namespace tw
