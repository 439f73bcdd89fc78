/*
 * Maps output frames to the track and file frame heard there through a deque of segments that are
 * added as audio is written; at() drops passed segments, while peek and nextTrackStart only read.
 */
#include "platform/audio/positionmap.h"

#include <cmath>

namespace tw::audio {

void PositionMap::reset(Place at)
{
    segments_.clear();
    base_ = at;
}

void PositionMap::add(int64_t outFrame, uint64_t track, double fileFrame, double ratio)
{
    if (!segments_.empty()) {
        // Merge a piece that simply goes on from the last one.
        const Segment &last = segments_.back();
        const double expected = last.file + double(outFrame - last.out) * last.ratio;
        // For example, with the last segment at out 0, file 100 and ratio 2, a piece at out 10 and
        // file 120 carries on and adds nothing.
        if (last.track == track && last.ratio == ratio && std::abs(expected - fileFrame) < 0.5)
            return;
    }
    segments_.push_back({outFrame, track, fileFrame, ratio});
}

PositionMap::Place PositionMap::at(int64_t outFrame)
{
    // Keeps the segment holding outFrame at the front, and never drops the last one.
    while (segments_.size() > 1 && segments_[1].out <= outFrame)
        segments_.pop_front();
    return peek(outFrame);
}

PositionMap::Place PositionMap::peek(int64_t outFrame) const
{
    if (segments_.empty())
        return base_;
    // Before the first segment, the first segment's start is returned rather than extrapolated
    // backwards.
    if (outFrame < segments_.front().out)
        return {segments_.front().track, segments_.front().file};
    // The last segment that starts at or before the frame.
    auto it = segments_.end();
    do
        --it;
    while (it->out > outFrame);
    return {it->track, it->file + double(outFrame - it->out) * it->ratio};
}

int64_t PositionMap::nextTrackStart(int64_t outFrame) const
{
    const uint64_t now = peek(outFrame).track;
    for (const Segment &s : segments_)
        if (s.out > outFrame && s.track != now)
            return s.out;
    return -1;
}

} // namespace tw::audio
