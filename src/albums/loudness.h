#pragma once
// Album loudness: the ReplayGain values of the tracks make the player's
// gain, on top of the user's volume. At album gain when every track of the
// album has one (the album keeps its own dynamics), else at the track's
// gain; never so loud that the track's peak would clip.
#include "mp3info/tracktags.h"

#include <QString>

namespace tw {

struct App;

enum ReplayGainModes { ReplayGainOff = 0, ReplayGainTrack = 1, ReplayGainAlbum = 2 };

// The mode stored in the registry; album (the default) when none or another value.
int storedReplayGainMode();
// Sets the mode (stored by the caller) and applies it to the track now open.
void setReplayGainMode(App &app, int mode);

// The gain in dB for one track: in album mode with albumComplete the album
// gain, else the track gain, else 0; lowered so that peak x gain stays at
// or below full scale. Without a known peak it is never raised above 0 dB.
double replayGainDb(int mode, const ReplayGainValues &track, bool albumComplete);

// The gain applyReplayGain gives a track while no other track of its album
// has been read: an album gain counts as the whole album's.
double firstReadGainDb(int mode, const ReplayGainValues &values);

// The track now loaded has these values: sets the player's gain. The other
// tracks of the album are read off the window's thread (once; kept while
// their files are unchanged) to learn whether all of them have an album
// gain; until they are, a track with an album gain plays at it, and one of
// an album found not whole then goes over to its track gain.
// Known gap: a track that follows the last one gaplessly sounds at the gain
// before it until its LoadTrack runs, a few milliseconds after its first
// sample; within an album played at album gain nothing changes there.
void applyReplayGain(App &app, const QString &file, const ReplayGainValues &values);

} // namespace tw
