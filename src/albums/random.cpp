/*
 * Random play keeps a list of eight-digit entries, with RandomPos marking the current one. The
 * list is filled in album-then-track order, shuffled by RandomiseList (which rewinds RandomPos to
 * 0), and its entries hand their album number to OpenAlbum. Random play over one album covers only
 * the open album and keeps the current track playing.
 */
#include "albums/random.h"

#include "albums/scan.h"
#include "albums/stepping.h"
#include "albums/trackload.h"
#include "base/app.h"

#include <QRandomGenerator>
#include <QTime>

#include <utility>

namespace tw {

// Each number is zero-padded to four digits, so album 12, track 3 gives "00120003". Callers keep
// both at or below kMaxRandomIndex so the split at four characters below holds.
QString randomEntry(int album, int track)
{
    return QStringLiteral("%1%2").arg(album, 4, 10, QChar(u'0')).arg(track, 4, 10, QChar(u'0'));
}

int randomEntryAlbum(const QString &entry) { return entry.left(4).toInt(); }
int randomEntryTrack(const QString &entry) { return entry.mid(4).toInt(); }

void RandomiseList(App &app)
{
    RandomState &mine = app.own<RandomState>();
    QStringList &list = mine.RandomList;
    // Seeded from the milliseconds since midnight, so each shuffle differs with the moment it
    // starts.
    QRandomGenerator rng(static_cast<quint32>(QTime::currentTime().msecsSinceStartOfDay()));
    const qsizetype last = list.size() - 1;
    if (last >= 1) {
        // Two passes of swaps with partners 1..last; entry 0 is never a
        // partner but moves whenever j is 0.
        for (int pass = 0; pass < 2; ++pass)
            for (qsizetype j = 0; j <= last; ++j) {
                // generateDouble stays below 1, so r runs from 1 to last. With last 3, a draw of
                // 0.9 gives 3.7, cut to 3.
                const auto r = static_cast<qsizetype>(rng.generateDouble() * last + 1);
                list.swapItemsAt(j, qMin(r, last));
            }
    }
    mine.RandomPos = 0;
}

void LeaveRandom(App &app)
{
    app.modes.setRandom(false);
    showTrackCounter(app);
    app.own<RandomState>().RandomList.clear();
}

void buildCollectionList(App &app)
{
    const PlayerState &st = app.st;
    RandomState &mine = app.own<RandomState>();
    mine.RandomList.clear();
    // Both counts are capped at 10000 so every entry fits its four digits. File1 lists each
    // album's folder again here.
    const int albums = qMin(static_cast<int>(st.List1.size()), kMaxRandomIndex + 1);
    for (int a = 0; a < albums; ++a) {
        const int tracks = qMin(static_cast<int>(File1(st.List1[a]).size()), kMaxRandomIndex + 1);
        for (int t = 0; t < tracks; ++t)
            mine.RandomList << randomEntry(a, t);
    }
}

namespace {

// Opens the album of the entry at RandomPos; NewAlbum starts its track.
void openRandomEntry(App &app)
{
    const PlayerState &st = app.st;
    if (st.RandomList.isEmpty()) {
        LeaveRandom(app); // nothing to shuffle: the folders have gone
        prepareNextTrack(app);
        return;
    }
    OpenAlbum(app, randomEntryAlbum(st.RandomList[st.RandomPos]));
}

void startCollection(App &app)
{
    app.modes.setRandom(true);
    buildCollectionList(app);
    RandomiseList(app);
    openRandomEntry(app);
}

} // namespace

void askRandomAtStart(App &app) { app.modes.setRandom(true); }

void stepRandom(App &app, bool forward)
{
    const PlayerState &st = app.st;
    if (st.RandomList.isEmpty())
        return;
    const int count = static_cast<int>(st.RandomList.size());
    app.own<RandomState>().RandomPos = forward ? wrapNext(st.RandomPos, count) : wrapPrev(st.RandomPos, count);
    OpenAlbum(app, randomEntryAlbum(st.RandomList[st.RandomPos]));
}

void HsRandomClick(App &app)
{
    if (app.st.List1.isEmpty())
        return;
    if (app.modes.RandomOn()) {
        LeaveRandom(app);
        prepareNextTrack(app); // no track loads after it
        return;
    }
    app.ui.popupRandomMenu();
}

bool optCurrantEnabled(const App &app) { return app.st.PlayList.size() > 2; }
bool optCollectionEnabled(const App &app) { return app.st.List1.size() != 1; }

void OptCurrantClick(App &app)
{
    const PlayerState &st = app.st;
    RandomState &mine = app.own<RandomState>();
    // An album past 9999 has no entry form, so random play within it is refused. The entries cover
    // PlayList, the open album's tracks.
    if (st.CurAlbum < 0 || st.CurAlbum > kMaxRandomIndex)
        return;
    app.modes.setRandom(true);
    mine.RandomList.clear();
    const int tracks = qMin(static_cast<int>(st.PlayList.size()), kMaxRandomIndex + 1);
    for (int t = 0; t < tracks; ++t)
        mine.RandomList << randomEntry(st.CurAlbum, t);
    RandomiseList(app);
    // No album opens here: the current track plays on, and prepareNextTrack picks what follows
    // from the new list.
    prepareNextTrack(app);
}

void OptCollectionClick(App &app) { startCollection(app); }

void RandomCommand(App &app)
{
    if (app.st.List1.isEmpty())
        return;
    if (app.modes.RandomOn()) {
        LeaveRandom(app);
        return;
    }
    startCollection(app);
}

// This does not turn the mode on: startFirstAlbum calls it only when RandomOn already holds.
void randomStart(App &app)
{
    buildCollectionList(app);
    RandomiseList(app);
    openRandomEntry(app);
}

} // namespace tw
