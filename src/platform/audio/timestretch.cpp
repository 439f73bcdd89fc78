#include "platform/audio/timestretch.h"

#include <soundtouch/SoundTouch.h>

namespace tw::audio {

TimeStretch::TimeStretch() : st_(std::make_unique<soundtouch::SoundTouch>()) {}
TimeStretch::~TimeStretch() = default;

void TimeStretch::reset(int sampleRate, double tempo)
{
    tempo_ = tempo;
    st_->clear();
    st_->setChannels(2);
    st_->setSampleRate(uint(sampleRate));
    st_->setTempo(tempo);
    // Only the tempo changes, never the rate: the rate transposer that
    // SoundTouch always runs has nothing to filter.
    st_->setSetting(SETTING_USE_AA_FILTER, 0);
}

void TimeStretch::put(const float *samples, int frames) { st_->putSamples(samples, uint(frames)); }

void TimeStretch::flush() { st_->flush(); }

int TimeStretch::receive(float *samples, int maxFrames) { return int(st_->receiveSamples(samples, uint(maxFrames))); }

double TimeStretch::backlog() const { return st_->numUnprocessedSamples() + st_->numSamples() * tempo_; }

} // namespace tw::audio
