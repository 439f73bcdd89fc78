#include "albums/trackskip.h"

#include "albums/stepping.h"
#include "base/app.h"
#include "platform/log.h"
#include "platform/mediaplayer.h"
#include "platform/paths.h"

#include <QScopedValueRollback>
#include <QTimer>

namespace tw {
namespace {

// Where the skip stands: the entry of the random order, else the album
// and its track.
qint64 place(const App &app)
{
    const PlayerState &st = app.st;
    if (app.modes.RandomOn())
        return st.RandomPos;
    return (qint64(st.CurAlbum) << 32) | quint32(st.PlayListIndex);
}

QString currentPath(const PlayerState &st)
{
    if (st.CurAlbum < 0 || st.CurAlbum >= st.List1.size() || st.PlayListIndex < 0
        || st.PlayListIndex >= st.PlayList.size())
        return {};
    return FixPath(st.List1[st.CurAlbum]) + st.PlayList[st.PlayListIndex];
}

} // namespace

void trackUnplayable(App &app)
{
    const PlayerState &st = app.st;
    LoadState &mine = app.own<LoadState>();
    mine.AwaitingStream = false;
    // No length of an earlier track stays beside this one.
    app.ui.setLabel(Label::LbTotal, QStringLiteral("--:--"));
    if (st.SkipTried.contains(place(app))) {
        // Round once without a track that plays: the skip would go on for ever.
        qCWarning(lcAudio) << "no track that can be played; stopped at" << currentPath(st);
        mine.SkipTried.clear();
        app.Mplay.Stop();
        return;
    }
    mine.SkipTried.insert(place(app));
    qCWarning(lcAudio) << "cannot play" << currentPath(st) << "- skipped";
    // Queued: a collection of broken files is a loop here, never a recursion,
    // and the window paints in between.
    const quint64 serial = st.LoadSerial;
    QTimer::singleShot(0, &app.events, [&app, serial] {
        const PlayerState &st = app.st;
        if (st.LoadSerial != serial || app.shuttingDown())
            return; // another track was loaded meanwhile, or the program ends
        const QScopedValueRollback skipping(app.own<LoadState>().Skipping, true);
        if (st.LoadBack)
            PrevTrack(app);
        else
            NextTrack(app);
    });
}

void onPlayerError(App &app)
{
    qCWarning(lcAudio) << "the player could not play" << app.Mplay.FileName();
    if (app.st.AwaitingStream)
        trackUnplayable(app);
}

void trackReady(App &app)
{
    LoadState &mine = app.own<LoadState>();
    mine.AwaitingStream = false;
    mine.SkipTried.clear();
}

} // namespace tw
