/*
 * Maps a Qt key to its command, distinguishing only keypad keys.
 */
#include "core/keymap.h"

#include "base/commandtable.h"

namespace tw {

std::optional<Cmd> commandForKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    return commandOfKey(qtKey, modifiers.testFlag(Qt::KeypadModifier));
}

} // namespace tw
