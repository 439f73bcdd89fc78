#include "albums/firstalbum.h"

#include "core/app.h"

namespace tw {

void startFirstAlbum(App &app)
{
    PlayerState &st = app.st;
    if (st.List1.isEmpty())
        return; // the scan's message says the location holds no MP3 files
    if (st.RandomOn && st.List1.size() < 2)
        st.RandomOn = false;
    st.CurAlbum = -1;
    // Opening the album and its first track comes with album stepping.
}

} // namespace tw
