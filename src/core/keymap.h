#pragma once
// Qt's key events as the key codes of the command table (the Windows
// virtual-key codes). Shift, Ctrl and Alt play no part: a key does the same
// with or without them.
#include <Qt>

namespace tw {

// 0 for a key that has no code.
int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

} // namespace tw
