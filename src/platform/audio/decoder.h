#pragma once
// One open MP3 file decoded by libmpg123 to interleaved float stereo.
#include <atomic>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

struct mpg123_handle_struct;

namespace tw::audio {

// What a full scan of a file finds: its exact length and a seek index.
struct FileScan {
    bool ok = false;
    int64_t length = 0;         // frames, encoder delay and padding taken off
    std::vector<off_t> offsets; // byte offset of every step-th MPEG frame
    off_t step = 0;
};

// Reads the whole file through libmpg123: never on the UI thread, and not
// on the engine thread either (a long file takes a good part of a second).
// A stop flag that becomes true ends the scan early, without a result.
FileScan scanFile(const std::string &nativePath, const std::atomic<bool> *stop = nullptr);

class Decoder {
public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    // Opens the file (path as the system spelling) reading only its first
    // frames, so that sound can start at once. The length is exact from the
    // start when the encoder wrote the frame count into the file (a Xing or
    // Info header, as LAME does); otherwise it is an estimate until a scan
    // is adopted.
    bool open(const std::string &nativePath);

    int sampleRate() const { return rate_; }
    // Length in frames (samples per channel), encoder delay and padding
    // taken off when the file's header tells them.
    int64_t length() const { return length_; }
    bool lengthExact() const { return exact_; }
    // Frame at which the next read starts.
    int64_t position() const { return pos_; }

    // Decodes up to maxFrames stereo frames; 0 at the end of the file (or at
    // an error that decoding cannot get past).
    int read(float *out, int maxFrames);
    // Goes to the frame, clamped to [0, length] once the length is exact.
    void seek(int64_t frame);
    // Takes a scan of the same file: the exact length, and an index that
    // makes every seek land at once instead of reading up to the place.
    void adopt(const FileScan &scan);

private:
    mpg123_handle_struct *mh_ = nullptr;
    int rate_ = 0;
    int64_t length_ = 0;
    bool exact_ = false;
    int64_t pos_ = 0;
    bool done_ = false;
};

} // namespace tw::audio
