#pragma once
// Qt's key events as commands, by the keys of the command table. Shift, Ctrl
// and Alt play no part: a key does the same with or without them.
#include "base/commands.h"

#include <Qt>
#include <optional>

namespace tw {

// Nothing for a key that has no command.
std::optional<Cmd> commandForKey(int qtKey, Qt::KeyboardModifiers modifiers);

} // namespace tw
