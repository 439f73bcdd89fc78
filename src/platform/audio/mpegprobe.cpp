#include "platform/audio/mpegprobe.h"

#include "mp3info/mpeg/id3v2.h"
#include "mp3info/mpeg/vbrheader.h"
#include "platform/paths.h"

#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw::audio {

namespace {

constexpr qint64 kWindow = 1024 * 1024;

const unsigned char *bytes(const QByteArray &b) { return reinterpret_cast<const unsigned char *>(b.constData()); }

bool sameStream(const FrameHeader &a, const FrameHeader &b)
{
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

} // namespace

qint64 audioStart(const QByteArray &head) { return mpeg::id3v2Length(bytes(head), head.size()); }

bool statesFrameCount(const QByteArray &audio)
{
    const auto vbr = mpeg::readVbrHeader(bytes(audio), audio.size());
    return vbr && vbr->kind != mpeg::VbrHeader::Vbri && vbr->frames;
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
