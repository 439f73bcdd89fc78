#pragma once
// One open MP3 file decoded by libmpg123 to interleaved float stereo, at
// the rate of its first frame or at one the caller chooses. A part at
// another rate (a file made of several joined together) and a whole file
// asked for at another rate are resampled; at the file's own rate the
// samples come out as libmpg123 decodes them.
#include "platform/audio/timestretch.h"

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
    int64_t length = 0;         // frames at the rate of the first frame, encoder delay and padding taken off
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

    // The rate of what read() gives; lengths and positions count in it.
    int sampleRate() const { return outRate_; }
    // From here on the file comes at this rate (resampled unless it is the
    // file's own); the place stays.
    void setOutputRate(int rate);
    // Length in frames (samples per channel), encoder delay and padding
    // taken off when the file's header tells them.
    int64_t length() const;
    bool lengthExact() const { return exact_; }
    // Frame at which the next read starts.
    int64_t position() const { return pos_; }

    // Decodes up to maxFrames stereo frames; 0 at the end of the file (or at
    // an error that decoding cannot get past).
    int read(float *out, int maxFrames);
    // Goes to the frame, clamped to [0, length] once the length is exact.
    // Known gap: in a file of parts at several rates libmpg123 counts every
    // frame as one of the first part's, so a seek there lands near the
    // place asked for, not on it.
    void seek(int64_t frame);
    // Takes a scan of the same file: the exact length, and an index that
    // makes every seek land at once instead of reading up to the place.
    void adopt(const FileScan &scan);

private:
    int readPart(float *out, int maxFrames);
    void beginPart(int rate);
    bool resampling() const { return partRate_ != outRate_; }
    int64_t toOut(int64_t fileFrames) const;

    mpg123_handle_struct *mh_ = nullptr;
    int fileRate_ = 0; // of the first frame: libmpg123's sample counts are in it
    int outRate_ = 0;
    int64_t fileLength_ = 0; // in frames at fileRate_
    bool exact_ = false;
    bool scanned_ = false; // the length is a full scan's
    int64_t pos_ = 0;      // in frames at outRate_
    // The part being decoded: its rate, whether libmpg123 has given all of
    // it, and the rate of the part after it (0: the file ends there).
    int partRate_ = 0;
    bool partDone_ = false;
    int nextRate_ = 0;
    TimeStretch resampler_;
    std::vector<float> part_;
};

} // namespace tw::audio
