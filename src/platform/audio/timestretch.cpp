#include "platform/audio/timestretch.h"

#include <soundtouch/SoundTouch.h>

namespace tw::audio {

TimeStretch::TimeStretch() : m_st(std::make_unique<soundtouch::SoundTouch>()) {}
TimeStretch::~TimeStretch() = default;

void TimeStretch::reset(int sampleRate, double tempo)
{
    m_tempo = tempo;
    m_st->clear();
    m_st->setChannels(2);
    m_st->setSampleRate(uint(sampleRate));
    m_st->setTempo(tempo);
}

void TimeStretch::put(const float *samples, int frames)
{
    m_st->putSamples(samples, uint(frames));
}

void TimeStretch::flush()
{
    m_st->flush();
}

int TimeStretch::receive(float *samples, int maxFrames)
{
    return int(m_st->receiveSamples(samples, uint(maxFrames)));
}

double TimeStretch::backlog() const
{
    return m_st->numUnprocessedSamples() + m_st->numSamples() * m_tempo;
}

} // namespace tw::audio
