/*
 * Turns positions into mm:ss text and maps seek-bar twips to seconds. A press takes hold of the
 * bar only while something plays; moves update the tooltip and, while held, the fill; the release
 * clears SeekHeld and seeks, so MouseUp acts only after a press that took hold. The stream events
 * show the new length and let the browser follow, or step on at the end.
 */
#include "core/playback.h"

#include "albums/browser.h"
#include "albums/stepping.h"
#include "base/app.h"
#include "platform/mediaplayer.h"

#include <cmath>

namespace tw {

QString FormatTime(double seconds)
{
    // Negative, NaN and infinite input shows 00:00; 125.9 truncates to 125, giving 02:05.
    const qint64 s = seconds > 0 && std::isfinite(seconds) ? static_cast<qint64>(seconds) : 0;
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QChar(u'0')).arg(s % 60, 2, 10, QChar(u'0'));
}

namespace {

// The time under x on the bar; the bar's last twips ask for the very end.
bool timeAt(App &app, int xTwips, double *seconds)
{
    const double duration = app.Mplay.Duration();
    const int length = app.ui.seekBarLengthTwips();
    // A position at or below zero counts as nothing playing.
    if (app.Mplay.CurrentPosition() <= 0 || duration <= 0 || length <= 0)
        return false;
    *seconds = qBound(0, xTwips, length) * duration / length;
    return true;
}

} // namespace

void seekBarMouseDown(App &app, int xTwips)
{
    double t = 0;
    if (!timeAt(app, xTwips, &t))
        return; // nothing plays: the bar is not taken hold of
    app.own<SeekState>().SeekHeld = true;
    seekBarMouseMove(app, xTwips);
}

void seekBarMouseMove(App &app, int xTwips)
{
    double t = 0;
    if (!timeAt(app, xTwips, &t))
        return;
    app.ui.setSeekToolTip(FormatTime(t));
    if (app.st.SeekHeld)
        app.ui.setSeekFill(qBound(0, xTwips, app.ui.seekBarLengthTwips()));
}

void seekBarMouseUp(App &app, int xTwips)
{
    if (!app.st.SeekHeld)
        return;
    app.own<SeekState>().SeekHeld = false;
    double t = 0;
    if (timeAt(app, xTwips, &t))
        app.Mplay.setCurrentPosition(t);
}

void onEndOfStream(App &app) { NextTrack(app); }

void onNewStream(App &app)
{
    const double duration = app.Mplay.Duration();
    // A negative duration means the length is not known yet.
    app.ui.setLabel(Label::LbTotal, duration < 0 ? QStringLiteral("--:--") : FormatTime(duration));
    browserFollowAlbum(app);
}

} // namespace tw
