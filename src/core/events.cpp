#include "core/events.h"

#include "base/app.h"
#include "core/playback.h"
#include "core/timer.h"
#include "platform/log.h"
#include "platform/mediaplayer.h"

#include <QTimer>

namespace tw {

void ConnectPlayerEvents(App &app, QTimer &timer1)
{
    MediaPlayer &mp = app.Mplay;
    QObject::connect(&timer1, &QTimer::timeout, &mp, [&app] { Timer1Tick(app); });
    QObject::connect(&mp, &MediaPlayer::PlayStateChange, &timer1,
                     [&app](int o, int n) { onPlayStateChange(app, o, n); });
    QObject::connect(&mp, &MediaPlayer::EndOfStream, &timer1, [&app] { onEndOfStream(app); });
    QObject::connect(&mp, &MediaPlayer::NewStream, &timer1, [&app] { onNewStream(app); });
    // The player goes on with the next step by itself; the log says why.
    QObject::connect(&mp, &MediaPlayer::Error, &timer1,
                     [&mp] { qCWarning(lcAudio) << "the player could not play" << mp.FileName(); });
    timer1.start();
}

} // namespace tw
