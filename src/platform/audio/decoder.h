#pragma once
// One open MP3 file decoded by libmpg123 to interleaved float stereo.
#include <cstdint>
#include <memory>

struct mpg123_handle_struct;

namespace tw::audio {

class Decoder {
public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    // Opens the file (path as the system spells it) and scans it for a full
    // frame index, so that the length is exact and seeks land where asked,
    // VBR files included. This reads the whole file: never call it on the UI
    // thread.
    bool open(const char *nativePath);

    int sampleRate() const { return m_rate; }
    // Exact length in frames (samples per channel), encoder delay and
    // padding taken off when the file's header tells them.
    int64_t length() const { return m_length; }
    // Frame at which the next read starts.
    int64_t position() const { return m_pos; }

    // Decodes up to maxFrames stereo frames; 0 at the end of the file (or at
    // an error that decoding cannot get past).
    int read(float *out, int maxFrames);
    // Goes to the frame, clamped to [0, length].
    void seek(int64_t frame);

private:
    mpg123_handle_struct *m_mh = nullptr;
    int m_rate = 0;
    int64_t m_length = 0;
    int64_t m_pos = 0;
    bool m_done = false;
};

} // namespace tw::audio
