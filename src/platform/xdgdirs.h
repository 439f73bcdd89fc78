#pragma once
// The user's base folders of the XDG Base Directory Specification, read
// from the environment at each call. A relative value is ignored, as the
// specification asks.
#include <QString>

namespace tw {

// $XDG_CONFIG_HOME, else ~/.config; with a trailing separator.
QString userConfigFolder();

// $XDG_DATA_HOME, else ~/.local/share; with a trailing separator.
QString userDataFolder();

} // namespace tw
