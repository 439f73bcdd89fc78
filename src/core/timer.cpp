#include "core/timer.h"

#include "albums/stepping.h"
#include "base/app.h"
#include "core/playback.h"
#include "core/shutdown.h"
#include "platform/mediaplayer.h"

namespace tw {

bool driveLost(App &app)
{
    // Four times a second: the root is looked at only when the kernel says
    // something on the way to it changed. A root that no longer exists has
    // no device (what DriveType calls "no root"), an ejected disc another one.
    return app.rootWatch.lost(app.st.Dir1, app.st.Dir1Device);
}

void Timer1Tick(App &app)
{
    if (driveLost(app)) {
        PathLost(app);
        return;
    }
    if (app.modes.IntroOn() && app.Mplay.CurrentPosition() > kIntroSeconds)
        NextTrack(app);

    const double position = app.Mplay.CurrentPosition();
    if (position < 0) {
        app.ui.setLabel(Label::LbPos, QStringLiteral(":"));
        app.ui.setLabel(Label::LbTrackName, QStringLiteral("!!!"));
        app.ui.setSeekFill(0);
        emit app.events.elapsedShown(QStringLiteral(":"));
        return;
    }
    // A duration of 0 (or none yet) leaves the bar empty.
    const double duration = app.Mplay.Duration();
    const int length = app.ui.seekBarLengthTwips();
    const int fill = duration > 0 ? static_cast<int>(qBound(0.0, position / duration, 1.0) * length) : 0;
    if (!app.st.SeekHeld) // held, the bar shows where the pointer is
        app.ui.setSeekFill(fill);
    const QString elapsed = FormatTime(position);
    app.ui.setLabel(Label::LbPos, elapsed);
    emit app.events.elapsedShown(elapsed); // the mini bar shows it too
}

} // namespace tw
