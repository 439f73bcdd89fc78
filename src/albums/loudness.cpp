#include "albums/loudness.h"

#include "base/app.h"
#include "mp3info/tagreader.h"
#include "platform/mediaplayer.h"
#include "platform/paths.h"
#include "platform/regularfile.h"
#include "settings/reg.h"
#include "settings/regkeys.h"

#include <QHash>

#include <algorithm>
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

ReplayGainValues valuesOf(const QString &path)
{
    const std::optional<FileStamp> stamp = fileStamp(path);
    if (!stamp)
        return {};
    const auto it = known().constFind(path);
    if (it != known().cend() && it->stamp == *stamp)
        return it->values;
    const ReplayGainValues values = readTrackTags(path).replayGain;
    remember(path, *stamp, values);
    return values;
}

bool albumComplete(const App &app)
{
    const PlayerState &st = app.st;
    if (st.CurAlbum < 0 || st.CurAlbum >= st.List1.size() || st.PlayList.isEmpty())
        return false;
    const QString folder = FixPath(st.List1[st.CurAlbum]);
    return std::all_of(st.PlayList.cbegin(), st.PlayList.cend(),
                       [&](const QString &entry) { return valuesOf(folder + entry).albumGain.has_value(); });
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
    const bool complete = mode == ReplayGainAlbum && c.values.albumGain && albumComplete(app);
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
    app.st.ReplayGainMode = mode;
    apply(app);
}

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
