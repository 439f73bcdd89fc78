#include "platform/audio/decoder.h"

#include "platform/audio/mpegprobe.h"

#include <mpg123.h>

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <memory>
#include <mutex>

namespace tw::audio {

namespace {

// What is decoded at a time when a part is resampled.
constexpr int kPartFrames = 4096;

void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

// Every handle decodes alike, so that a scan made on one fits another.
mpg123_handle *newHandle()
{
    initLibrary();
    mpg123_handle *mh = mpg123_new(nullptr, nullptr);
    if (!mh)
        return nullptr;
    // After a seek, decode enough frames ahead to refill the bit reservoir
    // (up to 511 bytes back, many frames of a quiet, low-rate passage), so
    // that the first samples heard are the right ones and not a click.
    mpg123_param(mh, MPG123_PREFRAMES, 12, 0);
    // Gapless: the encoder's delay and padding are cut, so that tracks cut
    // from one recording join without a click.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_FORCE_STEREO | MPG123_QUIET, 0);
    // Every rate the library knows, always as float stereo.
    mpg123_format_none(mh);
    const long *rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(mh, rates[i], MPG123_STEREO, MPG123_ENC_FLOAT_32);
    return mh;
}

struct HandleDeleter {
    void operator()(mpg123_handle *mh) const
    {
        mpg123_close(mh);
        mpg123_delete(mh);
    }
};

// The first bytes of the audio, past an ID3v2 tag.
QByteArray audioHead(const std::string &nativePath)
{
    std::unique_ptr<FILE, int (*)(FILE *)> f(std::fopen(nativePath.c_str(), "rb"), &std::fclose);
    if (!f)
        return {};
    QByteArray head(10, '\0');
    head.resize(qsizetype(std::fread(head.data(), 1, 10, f.get())));
    const qint64 start = audioStart(head);
    if (std::fseek(f.get(), long(start), SEEK_SET) != 0)
        return {};
    QByteArray audio(4096, '\0');
    audio.resize(qsizetype(std::fread(audio.data(), 1, 4096, f.get())));
    return audio;
}

// The scan reads through these, so that it can be stopped between reads.
struct ScanReader {
    int fd = -1;
    const std::atomic<bool> *stop = nullptr;
};

mpg123_ssize_t scanRead(void *handle, void *buf, size_t count)
{
    auto *r = static_cast<ScanReader *>(handle);
    if (r->stop && r->stop->load(std::memory_order_relaxed))
        return -1;
    for (;;) {
        const ssize_t n = ::read(r->fd, buf, count);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

off_t scanSeek(void *handle, off_t offset, int whence)
{
    return ::lseek(static_cast<ScanReader *>(handle)->fd, offset, whence);
}

// How many frames a file of several parts at other rates gives at the rate
// of its first: decoded as it is played. Such files are rare, and their
// headers (each part's own) do not tell it.
int64_t decodedLength(const std::string &nativePath, const std::atomic<bool> *stop)
{
    Decoder dec;
    if (!dec.open(nativePath))
        return 0;
    std::vector<float> buf(size_t(kPartFrames) * 2);
    int64_t frames = 0;
    while (const int n = dec.read(buf.data(), kPartFrames)) {
        if (stop && stop->load(std::memory_order_relaxed))
            return 0;
        frames += n;
    }
    return frames;
}

} // namespace

FileScan scanFile(const std::string &nativePath, const std::atomic<bool> *stop)
{
    FileScan scan;
    ScanReader reader{::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC), stop};
    if (reader.fd < 0)
        return scan;
    std::unique_ptr<mpg123_handle, HandleDeleter> mh(newHandle());
    const bool scanned = mh && mpg123_replace_reader_handle(mh.get(), scanRead, scanSeek, nullptr) == MPG123_OK
                         && mpg123_open_handle(mh.get(), &reader) == MPG123_OK && mpg123_scan(mh.get()) == MPG123_OK
                         && !(stop && stop->load());
    off_t len = scanned ? mpg123_length(mh.get()) : 0;
    off_t *offsets = nullptr;
    off_t step = 0;
    size_t fill = 0;
    if (len > 0 && mpg123_index(mh.get(), &offsets, &step, &fill) == MPG123_OK && offsets && fill > 0) {
        scan.offsets.assign(offsets, offsets + fill);
        scan.step = step;
    }
    // Parts joined together: libmpg123 counts their samples as if all were
    // at the first part's rate.
    long joined = 0;
    if (len > 0 && mpg123_getstate(mh.get(), MPG123_FRANKENSTEIN, &joined, nullptr) == MPG123_OK && joined)
        len = off_t(decodedLength(nativePath, stop));
    mh.reset();
    ::close(reader.fd);
    if (len <= 0)
        return scan;
    scan.length = len;
    scan.ok = true;
    return scan;
}

Decoder::Decoder() : mh_(newHandle()), part_(size_t(kPartFrames) * 2) {}

Decoder::~Decoder()
{
    if (mh_)
        HandleDeleter()(mh_);
}

bool Decoder::open(const std::string &nativePath)
{
    if (!mh_ || mpg123_open(mh_, nativePath.c_str()) != MPG123_OK)
        return false;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(mh_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0)
        return false;
    const off_t len = mpg123_length(mh_);
    if (len <= 0)
        return false;
    fileRate_ = outRate_ = partRate_ = int(rate);
    fileLength_ = len;
    // libmpg123 takes the frame count (and LAME's delay and padding) from
    // that header; without one its length is a guess from the file size.
    exact_ = statesFrameCount(audioHead(nativePath));
    seek(0);
    return true;
}

int64_t Decoder::toOut(int64_t fileFrames) const
{
    if (outRate_ == fileRate_ || fileRate_ <= 0)
        return fileFrames;
    return int64_t(std::llround(double(fileFrames) * outRate_ / fileRate_));
}

int64_t Decoder::length() const { return toOut(fileLength_); }

void Decoder::setOutputRate(int rate)
{
    if (rate <= 0 || rate == outRate_)
        return;
    const double seconds = double(pos_) / outRate_;
    outRate_ = rate;
    seek(std::llround(seconds * rate));
}

void Decoder::adopt(const FileScan &scan)
{
    if (!mh_ || !scan.ok)
        return;
    if (!scan.offsets.empty()) {
        std::vector<off_t> copy = scan.offsets;
        mpg123_set_index(mh_, copy.data(), scan.step, copy.size());
    }
    fileLength_ = scan.length;
    exact_ = scanned_ = true;
}

// The part being decoded from here on: resampled unless it is at the rate
// given out.
void Decoder::beginPart(int rate)
{
    partRate_ = rate;
    partDone_ = false;
    nextRate_ = 0;
    if (resampling())
        resampler_.reset(rate, 1.0, double(rate) / outRate_);
}

// Up to maxFrames of the current part as libmpg123 decodes it; 0 once the
// part is over (the file's end, damage that decoding cannot pass, or a part
// at another rate next).
int Decoder::readPart(float *out, int maxFrames)
{
    if (partDone_)
        return 0;
    auto *bytes = reinterpret_cast<unsigned char *>(out);
    const size_t want = size_t(maxFrames) * 2 * sizeof(float);
    size_t got = 0;
    for (int tries = 0; tries < 4 && got == 0; ++tries) {
        const int rc = mpg123_read(mh_, bytes, want, &got);
        if (rc == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            if (mpg123_getformat(mh_, &rate, &channels, &encoding) == MPG123_OK && rate > 0 && rate != partRate_) {
                // What came before the signal is the old part's end.
                partDone_ = true;
                nextRate_ = int(rate);
                // The first part's header spoke for it alone.
                exact_ = scanned_;
                break;
            }
            continue;
        }
        if (rc != MPG123_OK) {
            partDone_ = true; // the end, or damage that decoding cannot pass
            break;
        }
    }
    return int(got / (2 * sizeof(float)));
}

int Decoder::read(float *out, int maxFrames)
{
    if (!mh_ || maxFrames <= 0)
        return 0;
    for (;;) {
        int n = 0;
        if (!resampling()) {
            n = readPart(out, maxFrames);
        } else {
            n = resampler_.receive(out, maxFrames);
            if (n == 0 && !partDone_) {
                const int got = readPart(part_.data(), kPartFrames);
                if (got > 0)
                    resampler_.put(part_.data(), got);
                if (partDone_)
                    resampler_.flush();
                continue;
            }
        }
        if (n > 0) {
            pos_ += n;
            return n;
        }
        // This part has been given out whole.
        if (!nextRate_)
            return 0;
        beginPart(nextRate_);
    }
}

void Decoder::seek(int64_t frame)
{
    if (!mh_)
        return;
    frame = std::max<int64_t>(frame, 0);
    if (exact_ && frame >= length()) {
        pos_ = length();
        partDone_ = true;
        nextRate_ = 0;
        return;
    }
    const auto fileFrame = off_t(outRate_ == fileRate_ ? frame : std::llround(double(frame) * fileRate_ / outRate_));
    const off_t at = mpg123_seek(mh_, fileFrame, SEEK_SET);
    // The part there, at the rate libmpg123 decodes it now.
    long rate = 0;
    int channels = 0, encoding = 0;
    beginPart(mpg123_getformat(mh_, &rate, &channels, &encoding) == MPG123_OK && rate > 0 ? int(rate) : fileRate_);
    partDone_ = at < 0;
    pos_ = at >= 0 ? toOut(at) : frame;
}

} // namespace tw::audio
