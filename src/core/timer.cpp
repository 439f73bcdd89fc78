#include "core/timer.h"

#include "core/app.h"
#include "core/shutdown.h"
#include "platform/drivetype.h"

namespace tw {

bool driveLost(const PlayerState &st)
{
    if (DriveType(st.Dir1) <= DriveNoRoot)
        return true;
    return st.Dir1Device != 0 && deviceOf(st.Dir1) != st.Dir1Device;
}

void Timer1Tick(App &app)
{
    if (driveLost(app.st)) {
        PathLost(app);
        return;
    }
}

} // namespace tw
