#include "platform/audio/positionmap.h"

#include <cmath>

namespace tw::audio {

void PositionMap::reset(Place at)
{
    m_segments.clear();
    m_base = at;
}

void PositionMap::add(int64_t outFrame, uint64_t track, double fileFrame, double ratio)
{
    if (!m_segments.empty()) {
        // Merge a piece that simply goes on from the last one.
        const Segment &last = m_segments.back();
        const double expected = last.file + double(outFrame - last.out) * last.ratio;
        if (last.track == track && last.ratio == ratio && std::abs(expected - fileFrame) < 0.5)
            return;
    }
    m_segments.push_back({outFrame, track, fileFrame, ratio});
}

PositionMap::Place PositionMap::at(int64_t outFrame)
{
    while (m_segments.size() > 1 && m_segments[1].out <= outFrame)
        m_segments.pop_front();
    return peek(outFrame);
}

PositionMap::Place PositionMap::peek(int64_t outFrame) const
{
    if (m_segments.empty())
        return m_base;
    if (outFrame < m_segments.front().out)
        return {m_segments.front().track, m_segments.front().file};
    // The last segment that starts at or before the frame.
    auto it = m_segments.end();
    do
        --it;
    while (it->out > outFrame);
    return {it->track, it->file + double(outFrame - it->out) * it->ratio};
}

int64_t PositionMap::nextTrackStart(int64_t outFrame) const
{
    const uint64_t now = peek(outFrame).track;
    for (const Segment &s : m_segments)
        if (s.out > outFrame && s.track != now)
            return s.out;
    return -1;
}

} // namespace tw::audio
