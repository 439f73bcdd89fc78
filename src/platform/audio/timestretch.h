#pragma once
// Playing faster with the pitch kept, or at another sample rate, through
// libsoundtouch.
#include <memory>

namespace soundtouch {
class SoundTouch;
}

namespace tw::audio {

class TimeStretch {
public:
    TimeStretch();
    ~TimeStretch();

    // Forgets everything held and starts anew at this rate and tempo. A
    // ratio other than 1 resamples too: ratio input frames become one
    // output frame (the rate in over the rate out).
    void reset(int sampleRate, double tempo, double ratio = 1.0);
    double tempo() const { return tempo_; }

    void put(const float *interleavedStereo, int frames);
    // Pushes out what is held once the input has ended: as many frames as
    // the input makes, no padding.
    void flush();
    int receive(float *interleavedStereo, int maxFrames);
    // Input frames taken but not yet given out, counted in input frames.
    double backlog() const;

private:
    std::unique_ptr<soundtouch::SoundTouch> st_;
    double tempo_ = 1.0;
    double ratio_ = 1.0;
};

} // namespace tw::audio
