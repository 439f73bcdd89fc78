#include "core/playlistpanel.h"

#include "base/app.h"

namespace tw {

void TogglePlayList(App &app)
{
    const bool coverWasShown = app.ui.coverShown();
    app.ui.showCover(!coverWasShown);
    app.ui.ShowFace(HotSpot::HsSwitchList, Face::PSwitch, coverWasShown ? 0 : 1);
}

} // namespace tw
