#pragma once
// Random play: a shuffled list of (album, track) entries, within the album
// or across the collection.
#include <QString>

namespace tw {

struct App;

// Entries are eight digits: album and track, four digits each. Albums and
// tracks beyond 9999 do not fit and are left out of random play.
constexpr int kMaxRandomIndex = 9999;
QString randomEntry(int album, int track);
int randomEntryAlbum(const QString &entry);
int randomEntryTrack(const QString &entry);

void RandomiseList(App &app);
// Random play off. What follows the current track changes: a caller that
// loads no track after it prepares it (prepareNextTrack).
void LeaveRandom(App &app);
// Every track of every album, in album order.
void buildCollectionList(App &app);

// The random hot spot: leaves random play, or offers the random menu.
void HsRandomClick(App &app);
// Which items of the random menu are enabled as it opens.
bool optCurrantEnabled(const App &app);
bool optCollectionEnabled(const App &app);
void OptCurrantClick(App &app);
void OptCollectionClick(App &app);
// The "/" key: random play across the collection, on or off.
void RandomCommand(App &app);
// The settings file asks for random play: the first album is then chosen
// by random play once the collection is known.
void askRandomAtStart(App &app);
// A track step under random play: the entry after (or before) RandomPos,
// round the list, opens.
void stepRandom(App &app, bool forward);
// Start-up with random play asked for by the settings file.
void randomStart(App &app);

} // namespace tw
