// libFuzzer target for the tag-reader seam: arbitrary files read as a track
// is read for the display and for its cover (ID3v2 and APEv2 through
// TagLib, ID3v1, the LAME header). Nothing may crash, and libFuzzer's
// malloc limit holds the memory: a declared size is never believed.
#include "mp3info/tagreader.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "tags_fuzz: broken: %s\n", what);
        std::abort();
    }
}

QString inputPath()
{
    static QString path = [] {
        QByteArray tmpl = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        tmpl += "/tw-tags-fuzz-XXXXXX";
        const char *made = ::mkdtemp(tmpl.data());
        check(made != nullptr, "mkdtemp");
        static const QString dir = QString::fromLocal8Bit(made);
        std::atexit([] { QDir(dir).removeRecursively(); });
        return dir + QStringLiteral("/in.mp3");
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const char *const kCodePages[] = {"CP1252", "GBK", "BIG5", "SHIFT_JIS"};
    ::setenv("TUNEWELL_CODEPAGE", kCodePages[size ? data[size - 1] % 4 : 0], 1);
    {
        QFile f(inputPath());
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate)
                  && f.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size),
              "write input");
    }
    const tw::TrackTags all = tw::readTrackTags(inputPath(), tw::TagParts::TextAndPicture);
    // What comes out was in the file: a picture no larger than the file.
    check(!all.picture || all.picture->data.size() <= qsizetype(size), "picture within the file");
    for (const auto &gain : {all.replayGain.trackGain, all.replayGain.albumGain})
        check(!gain || (*gain >= -60 && *gain <= 60), "gain within bounds");
    const tw::TrackTags v2 = tw::readId3v2Tags(inputPath());
    check(!v2.found || all.found, "an ID3v2 tag is a tag");
    return 0;
}
