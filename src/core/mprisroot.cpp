/*
 * Both slots forward to Mpris, which raises the window or exits after replying.
 */
#include "core/mprisroot.h"

#include "core/mpris.h"

namespace tw {

MprisRoot::MprisRoot(Mpris *parent) : QDBusAbstractAdaptor(parent), mpris_(*parent) {}

void MprisRoot::Raise() { mpris_.Raise(); }
void MprisRoot::Quit() { mpris_.Quit(); }

} // namespace tw
