#pragma once
// Which frame of the file is heard when the output has played a given
// number of its own frames: the output runs faster than the file at rate
// 2.0, and what was written is heard only after the output's latency.
#include <cstdint>
#include <deque>

namespace tw::audio {

class PositionMap {
public:
    // Nothing written yet; the output's frame 0 is this file frame.
    void reset(double fileFrame);
    // Output frames from outFrame on carry file frames from fileFrame on,
    // advancing by ratio file frames per output frame.
    void add(int64_t outFrame, double fileFrame, double ratio);
    // The file frame heard at this output frame. Call with growing frames:
    // what lies behind is forgotten.
    double fileFrameAt(int64_t outFrame);
    // The same without forgetting anything (for frames still ahead).
    double peek(int64_t outFrame) const;

private:
    struct Segment {
        int64_t out;
        double file;
        double ratio;
    };
    std::deque<Segment> m_segments;
    double m_base = 0.0;
};

} // namespace tw::audio
