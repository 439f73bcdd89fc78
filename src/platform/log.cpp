#include "platform/log.h"

namespace tw {

// Only critical messages pass unless the rules switch a category on; the
// program logs nothing at that level.
Q_LOGGING_CATEGORY(lcAudio, "tunewell.audio", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcSkin, "tunewell.skin", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcScan, "tunewell.scan", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcSettings, "tunewell.settings", QtCriticalMsg)

} // namespace tw
