#include "platform/audio/mpegprobe.h"

#include "platform/paths.h"

#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw::audio {

namespace {

constexpr qint64 kWindow = 1024 * 1024;

// Bit rates in kbit/s by index 1..14.
constexpr int kRatesV1[3][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // layer III
};
constexpr int kRatesV2[3][15] = {
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}, // layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},      // layers II, III
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};
constexpr int kSampleRates[3] = {44100, 48000, 32000};

bool sameStream(const FrameHeader &a, const FrameHeader &b)
{
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

} // namespace

std::optional<FrameHeader> parseFrameHeader(const unsigned char *p)
{
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int versionBits = (p[1] >> 3) & 3;
    const int layerBits = (p[1] >> 1) & 3;
    const int rateIndex = (p[2] >> 4) & 15;
    const int srIndex = (p[2] >> 2) & 3;
    const int padding = (p[2] >> 1) & 1;
    if (versionBits == 1 || layerBits == 0 || rateIndex == 0 || rateIndex == 15 || srIndex == 3)
        return std::nullopt;
    FrameHeader h;
    h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    h.layer = 4 - layerBits;
    h.bitrateKbps = h.version == 1 ? kRatesV1[h.layer - 1][rateIndex] : kRatesV2[h.layer - 1][rateIndex];
    h.sampleRate = kSampleRates[srIndex] / (h.version == 1 ? 1 : h.version == 2 ? 2 : 4);
    h.channels = ((p[3] >> 6) & 3) == 3 ? 1 : 2;
    const int bps = h.bitrateKbps * 1000;
    if (h.layer == 1)
        h.frameBytes = (12 * bps / h.sampleRate + padding) * 4;
    else if (h.layer == 3 && h.version != 1)
        h.frameBytes = 72 * bps / h.sampleRate + padding;
    else
        h.frameBytes = 144 * bps / h.sampleRate + padding;
    if (h.frameBytes < 4)
        return std::nullopt;
    return h;
}

qint64 audioStart(const QByteArray &head)
{
    if (head.size() < 10 || !head.startsWith("ID3"))
        return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(head.constData());
    if ((p[6] | p[7] | p[8] | p[9]) & 0x80)
        return 0; // not a valid sync-safe size: no tag after all
    const qint64 size = (qint64(p[6]) << 21) | (qint64(p[7]) << 14) | (qint64(p[8]) << 7) | p[9];
    const bool footer = p[5] & 0x10;
    return 10 + size + (footer ? 10 : 0);
}

bool statesFrameCount(const QByteArray &audio)
{
    const auto *p = reinterpret_cast<const unsigned char *>(audio.constData());
    if (audio.size() < 4)
        return false;
    const auto h = parseFrameHeader(p);
    if (!h || h->layer != 3)
        return false;
    // The header sits where the side information would, after the frame header.
    const int side = h->version == 1 ? (h->channels == 1 ? 17 : 32) : (h->channels == 1 ? 9 : 17);
    const qsizetype at = 4 + side;
    if (audio.size() < at + 8)
        return false;
    const QByteArray id = audio.mid(at, 4);
    if (id != "Xing" && id != "Info")
        return false;
    return p[at + 7] & 1; // the frames field is present
}

bool looksLikeMpegAudio(const QString &path)
{
    // By the path's own bytes: a name that is not UTF-8 still opens.
    const QByteArray native = nativePath(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    QFile f;
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    const qint64 start = audioStart(f.read(10));
    const qint64 fileSize = f.size();
    if (start >= fileSize || !f.seek(start))
        return false;
    // Most files show a frame in their first bytes: read a little first and
    // the rest of the window only when needed. A frame can reach past what
    // was read: read a little more than is searched.
    constexpr qint64 kMargin = 8192;
    QByteArray data;
    qint64 searched = 0;
    for (const qint64 upTo : {qint64(64 * 1024), kWindow}) {
        data += f.read(upTo + kMargin - data.size());
        const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
        const qint64 n = data.size();
        const qint64 scanEnd = std::min<qint64>(n, upTo);
        for (qint64 i = searched; i + 4 <= scanEnd; ++i) {
            if (p[i] != 0xFF)
                continue;
            const auto h = parseFrameHeader(p + i);
            if (!h)
                continue;
            const qint64 next = i + h->frameBytes;
            if (start + next == fileSize)
                return true; // a lone frame that ends the file
            if (start + next + 128 == fileSize && next + 3 <= n && data.mid(next, 3) == "TAG")
                return true; // ...or ends it before an ID3v1 tag
            if (next + 4 <= n) {
                const auto h2 = parseFrameHeader(p + next);
                if (h2 && sameStream(*h, *h2))
                    return true;
            }
        }
        searched = std::max<qint64>(searched, scanEnd - 3);
        if (n < upTo + kMargin)
            break; // the file ends here
    }
    return false;
}

} // namespace tw::audio
