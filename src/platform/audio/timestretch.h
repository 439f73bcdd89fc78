#pragma once
// Faster (or slower) playing with the pitch kept, through libsoundtouch.
#include <memory>

namespace soundtouch {
class SoundTouch;
}

namespace tw::audio {

class TimeStretch {
public:
    TimeStretch();
    ~TimeStretch();

    // Forgets everything held and starts anew at this rate and tempo.
    void reset(int sampleRate, double tempo);
    double tempo() const { return tempo_; }

    void put(const float *interleavedStereo, int frames);
    // Pushes out what is held once the input has ended.
    void flush();
    int receive(float *interleavedStereo, int maxFrames);
    // Input frames taken but not yet given out, counted in input frames.
    double backlog() const;

private:
    std::unique_ptr<soundtouch::SoundTouch> st_;
    double tempo_ = 1.0;
};

} // namespace tw::audio
