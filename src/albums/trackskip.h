#pragma once
// Tracks that cannot be played (an empty file, one the decoder refuses):
// the player goes on to the next one in the direction it was going, as a
// listener expects, instead of stopping on it. It stops only when every
// place it can reach has been tried without a track that plays.
namespace tw {

struct App;

// LoadTrack has shown a track that the player refused.
void trackUnplayable(App &app);
// The player's Error: the open track could not be played after all when
// the player had not yet said it was ready.
void onPlayerError(App &app);
// The player's NewStream: the open track plays, and a run of skips ends.
void trackReady(App &app);

} // namespace tw
