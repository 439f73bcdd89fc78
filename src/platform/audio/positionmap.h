#pragma once
// Which frame of which file is heard when the output has played a given
// number of its own frames: the output runs faster than the file at rate
// 2.0, one track follows another in the same stream, and what was written
// is heard only after the output's latency.
#include <cstdint>
#include <deque>

namespace tw::audio {

class PositionMap {
public:
    struct Place {
        uint64_t track = 0; // the file's generation
        double frame = 0.0;
    };

    // Nothing written yet; the output's frame 0 is this place.
    void reset(Place at);
    // Output frames from outFrame on carry the track's frames from
    // fileFrame on, advancing by ratio file frames per output frame.
    void add(int64_t outFrame, uint64_t track, double fileFrame, double ratio);
    // The place heard at this output frame. Call with growing frames: what
    // lies behind is forgotten.
    Place at(int64_t outFrame);
    // The same without forgetting anything (for frames still ahead).
    Place peek(int64_t outFrame) const;
    // The first output frame after outFrame at which another track starts,
    // or -1 when none was written.
    int64_t nextTrackStart(int64_t outFrame) const;

private:
    struct Segment {
        int64_t out;
        uint64_t track;
        double file;
        double ratio;
    };
    std::deque<Segment> segments_;
    Place base_;
};

} // namespace tw::audio
