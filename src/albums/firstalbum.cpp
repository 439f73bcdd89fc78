#include "albums/firstalbum.h"

#include "albums/random.h"
#include "albums/stepping.h"
#include "base/app.h"

namespace tw {

void startFirstAlbum(App &app)
{
    const PlayerState &st = app.st;
    if (app.modes.RandomOn() && st.List1.size() >= 2) {
        randomStart(app);
        return;
    }
    if (st.List1.isEmpty())
        return; // the scan's message says the location holds no MP3 files
    app.modes.setRandom(false);
    openFromStart(app);
}

} // namespace tw
