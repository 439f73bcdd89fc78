#pragma once
// Diagnostics for the person debugging. Silent by default, as the player
// shows no log; QT_LOGGING_RULES="tunewell.*=true" switches them on.
#include <QLoggingCategory>

namespace tw {

Q_DECLARE_LOGGING_CATEGORY(lcAudio)    // tunewell.audio: the player and the sound server
Q_DECLARE_LOGGING_CATEGORY(lcSkin)     // tunewell.skin: skin files refused or unreadable
Q_DECLARE_LOGGING_CATEGORY(lcScan)     // tunewell.scan: folders that could not be walked
Q_DECLARE_LOGGING_CATEGORY(lcSettings) // tunewell.settings: the registry and settings files

} // namespace tw
