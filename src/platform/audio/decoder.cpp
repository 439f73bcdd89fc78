#include "platform/audio/decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <mutex>

namespace tw::audio {

namespace {
void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}
} // namespace

Decoder::Decoder()
{
    initLibrary();
    m_mh = mpg123_new(nullptr, nullptr);
    if (!m_mh)
        return;
    // After a seek, decode enough frames ahead to refill the bit reservoir
    // (up to 511 bytes back, many frames of a quiet, low-rate passage), so
    // that the first samples heard are the right ones and not a click.
    mpg123_param(m_mh, MPG123_PREFRAMES, 12, 0);
    mpg123_param(m_mh, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_FORCE_STEREO | MPG123_QUIET, 0);
    // Every rate the library knows, always as float stereo.
    mpg123_format_none(m_mh);
    const long *rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(m_mh, rates[i], MPG123_STEREO, MPG123_ENC_FLOAT_32);
}

Decoder::~Decoder()
{
    if (m_mh) {
        mpg123_close(m_mh);
        mpg123_delete(m_mh);
    }
}

bool Decoder::open(const char *nativePath)
{
    if (!m_mh || mpg123_open(m_mh, nativePath) != MPG123_OK)
        return false;
    if (mpg123_scan(m_mh) != MPG123_OK)
        return false;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(m_mh, &rate, &channels, &encoding) != MPG123_OK || rate <= 0)
        return false;
    const off_t len = mpg123_length(m_mh);
    if (len <= 0)
        return false;
    m_rate = int(rate);
    m_length = len;
    seek(0);
    return true;
}

int Decoder::read(float *out, int maxFrames)
{
    if (!m_mh || m_done || maxFrames <= 0)
        return 0;
    auto *bytes = reinterpret_cast<unsigned char *>(out);
    const size_t want = size_t(maxFrames) * 2 * sizeof(float);
    size_t got = 0;
    // A format change is reported once at the start; go on reading.
    for (int tries = 0; tries < 4 && got == 0; ++tries) {
        size_t done = 0;
        const int rc = mpg123_read(m_mh, bytes, want, &done);
        got = done;
        if (rc == MPG123_NEW_FORMAT)
            continue;
        if (rc != MPG123_OK) {
            m_done = true;  // the end, or damage that decoding cannot pass
            break;
        }
    }
    const int frames = int(got / (2 * sizeof(float)));
    m_pos += frames;
    return frames;
}

void Decoder::seek(int64_t frame)
{
    if (!m_mh)
        return;
    frame = std::clamp<int64_t>(frame, 0, m_length);
    if (frame >= m_length) {
        m_pos = m_length;
        m_done = true;
        return;
    }
    const off_t at = mpg123_seek(m_mh, off_t(frame), SEEK_SET);
    m_pos = at >= 0 ? int64_t(at) : frame;
    m_done = at < 0;
}

} // namespace tw::audio
