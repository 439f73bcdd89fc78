#include "albums/loudness.h"

#include "base/app.h"
#include "base/offthread.h"
#include "mp3info/tagreader.h"
#include "platform/mediaplayer.h"
#include "platform/paths.h"
#include "platform/regularfile.h"
#include "settings/reg.h"
#include "settings/regkeys.h"

#include <QHash>

#include <cmath>

namespace tw {

namespace {

struct KnownValues {
    FileStamp stamp;
    ReplayGainValues values;
};

// The values of tracks read before, by path: an album's tracks are read the
// first time one of them plays, and again only when a file has changed.
QHash<QString, KnownValues> &known()
{
    static QHash<QString, KnownValues> cache;
    return cache;
}

constexpr qsizetype kMostKnown = 20000;

void remember(const QString &path, const FileStamp &stamp, const ReplayGainValues &values)
{
    if (known().size() >= kMostKnown)
        known().clear(); // a walk through a huge collection: start afresh
    known().insert(path, {stamp, values});
}

// Whether every track of the open album has an album gain, as far as the
// tracks read before tell; none while some are still to be read (their
// paths go to unread).
std::optional<bool> albumComplete(const App &app, QStringList *unread)
{
    const PlayerState &st = app.st;
    if (st.CurAlbum < 0 || st.CurAlbum >= st.List1.size() || st.PlayList.isEmpty())
        return false;
    const QString folder = FixPath(st.List1[st.CurAlbum]);
    for (const QString &entry : st.PlayList) {
        const QString path = folder + entry;
        const std::optional<FileStamp> stamp = fileStamp(path);
        if (!stamp)
            return false; // gone since the scan
        const auto it = known().constFind(path);
        if (it == known().cend() || !(it->stamp == *stamp))
            *unread << path;
        else if (!it->values.albumGain)
            return false;
    }
    return unread->isEmpty() ? std::optional<bool>(true) : std::nullopt;
}

void apply(App &app);

// Reads the tracks' values off the window's thread (an album's tags may be
// megabytes of pictures) and applies the gain again with them.
void readAlbumLater(App &app, const QStringList &paths)
{
    static QStringList pending; // one read of the same tracks at a time
    if (pending == paths)
        return;
    pending = paths;
    struct Read {
        QString path;
        FileStamp stamp;
        ReplayGainValues values;
    };
    runOffThread(
        &app.events,
        [paths] {
            QList<Read> read;
            for (const QString &path : paths)
                if (const std::optional<FileStamp> stamp = fileStamp(path))
                    read.append({path, *stamp, readTrackTags(path).replayGain});
            return read;
        },
        [&app, paths](const std::optional<QList<Read>> &read) {
            if (pending == paths)
                pending.clear();
            if (!read || app.shuttingDown())
                return;
            for (const Read &r : *read)
                remember(r.path, r.stamp, r.values);
            apply(app);
        });
}

// The values of the track now open, kept so that a change of the mode
// applies to it at once.
struct Current {
    QString file;
    ReplayGainValues values;
};
Current &current()
{
    static Current c;
    return c;
}

void apply(App &app)
{
    const Current &c = current();
    const int mode = app.st.ReplayGainMode;
    if (mode == ReplayGainOff || c.file.isEmpty()) {
        app.Mplay.setReplayGain(0.0);
        return;
    }
    bool complete = false;
    if (mode == ReplayGainAlbum && c.values.albumGain) {
        QStringList unread;
        const std::optional<bool> known = albumComplete(app, &unread);
        if (!known) {
            readAlbumLater(app, unread);
            app.Mplay.setReplayGain(firstReadGainDb(mode, c.values));
            return;
        }
        complete = *known;
    }
    app.Mplay.setReplayGain(replayGainDb(mode, c.values, complete));
}

} // namespace

int storedReplayGainMode()
{
    bool ok = false;
    const int mode = GetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kReplayGain).trimmed().toInt(&ok);
    return ok && mode >= ReplayGainOff && mode <= ReplayGainAlbum ? mode : ReplayGainAlbum;
}

void setReplayGainMode(App &app, int mode)
{
    if (mode < ReplayGainOff || mode > ReplayGainAlbum || mode == app.st.ReplayGainMode)
        return;
    app.own<LoudnessState>().ReplayGainMode = mode;
    apply(app);
}

// Until the other tracks are read, an album gain is taken to be the whole
// album's: albums are tagged whole as a rule, and the sound then keeps its
// level.
double firstReadGainDb(int mode, const ReplayGainValues &values) { return replayGainDb(mode, values, true); }

double replayGainDb(int mode, const ReplayGainValues &track, bool albumComplete)
{
    std::optional<double> gain, peak;
    if (mode == ReplayGainAlbum && albumComplete && track.albumGain) {
        gain = track.albumGain;
        peak = track.albumPeak ? track.albumPeak : track.trackPeak;
    } else if (mode != ReplayGainOff && track.trackGain) {
        gain = track.trackGain;
        peak = track.trackPeak;
    }
    if (!gain)
        return 0.0;
    // The loudest sample times the gain stays at full scale or below; an
    // unknown peak may be full scale already.
    const double ceiling = peak && *peak > 0 ? -20.0 * std::log10(*peak) : 0.0;
    return std::min(*gain, ceiling);
}

void applyReplayGain(App &app, const QString &file, const ReplayGainValues &values)
{
    current() = {file, values};
    if (const std::optional<FileStamp> stamp = fileStamp(file))
        remember(file, *stamp, values);
    apply(app);
}

} // namespace tw
