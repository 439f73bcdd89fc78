#include "platform/audio/positionmap.h"

#include <cmath>

namespace tw::audio {

void PositionMap::reset(double fileFrame)
{
    m_segments.clear();
    m_base = fileFrame;
}

void PositionMap::add(int64_t outFrame, double fileFrame, double ratio)
{
    if (!m_segments.empty()) {
        // Merge a piece that simply goes on from the last one.
        const Segment &last = m_segments.back();
        const double expected = last.file + double(outFrame - last.out) * last.ratio;
        if (last.ratio == ratio && std::abs(expected - fileFrame) < 0.5)
            return;
    }
    m_segments.push_back({outFrame, fileFrame, ratio});
}

double PositionMap::fileFrameAt(int64_t outFrame)
{
    while (m_segments.size() > 1 && m_segments[1].out <= outFrame)
        m_segments.pop_front();
    return peek(outFrame);
}

double PositionMap::peek(int64_t outFrame) const
{
    if (m_segments.empty())
        return m_base;
    if (outFrame < m_segments.front().out)
        return m_segments.front().file;
    // The last segment that starts at or before the frame.
    auto it = m_segments.end();
    do
        --it;
    while (it->out > outFrame);
    return it->file + double(outFrame - it->out) * it->ratio;
}

} // namespace tw::audio
