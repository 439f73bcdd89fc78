#include "platform/audio/timestretch.h"

#include <soundtouch/SoundTouch.h>

namespace tw::audio {

TimeStretch::TimeStretch() : st_(std::make_unique<soundtouch::SoundTouch>()) {}
TimeStretch::~TimeStretch() = default;

void TimeStretch::reset(int sampleRate, double tempo, double ratio)
{
    tempo_ = tempo;
    ratio_ = ratio;
    st_->clear();
    st_->setChannels(2);
    st_->setSampleRate(uint(sampleRate));
    st_->setTempo(tempo);
    st_->setRate(ratio);
    // SoundTouch always runs its rate transposer; its anti-alias filter is
    // needed only where the rate really changes.
    st_->setSetting(SETTING_USE_AA_FILTER, ratio != 1.0 ? 1 : 0);
    // The quick seek finds the joins of the time stretch in half the work
    // of the full search, heard the same on music: a held X costs less.
    st_->setSetting(SETTING_USE_QUICKSEEK, 1);
}

void TimeStretch::put(const float *samples, int frames) { st_->putSamples(samples, uint(frames)); }

void TimeStretch::flush() { st_->flush(); }

int TimeStretch::receive(float *samples, int maxFrames) { return int(st_->receiveSamples(samples, uint(maxFrames))); }

double TimeStretch::backlog() const { return st_->numUnprocessedSamples() + st_->numSamples() * tempo_ * ratio_; }

} // namespace tw::audio
