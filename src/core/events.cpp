#include "core/events.h"

#include "albums/trackskip.h"
#include "base/app.h"
#include "core/playback.h"
#include "core/timer.h"
#include "platform/mediaplayer.h"

#include <QTimer>

namespace tw {

void ConnectPlayerEvents(App &app, QTimer &timer1)
{
    MediaPlayer &mp = app.Mplay;
    QObject::connect(&timer1, &QTimer::timeout, &mp, [&app] { Timer1Tick(app); });
    QObject::connect(&mp, &MediaPlayer::EndOfStream, &timer1, [&app] { onEndOfStream(app); });
    QObject::connect(&mp, &MediaPlayer::NewStream, &timer1, [&app] {
        trackReady(app);
        onNewStream(app);
    });
    // A track that cannot be played after all is skipped; the log says why.
    QObject::connect(&mp, &MediaPlayer::Error, &timer1, [&app] { onPlayerError(app); });
    timer1.start();
}

} // namespace tw
