// Feeds arbitrary files to clsMP3: the header search (with its ID3v2 skip
// and reads behind the window), the tag reader, the tag writer and the code
// page, checking what must hold for any input.
#include "mp3info/mp3_fixtures.h"
#include "platform/codepage.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "mp3info_fuzz: broken: %s\n", what);
        std::abort();
    }
}

QString workDir()
{
    static QString dir = [] {
        // Memory-backed when possible: every tag write is flushed to the disk.
        QByteArray tmpl = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        tmpl += "/tw-mp3info-fuzz-XXXXXX";
        const char *made = ::mkdtemp(tmpl.data());
        check(made != nullptr, "mkdtemp");
        std::atexit([] { QDir(dir).removeRecursively(); });
        return QString::fromLocal8Bit(made);
    }();
    return dir;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool endsWithTag(const QByteArray &bytes) { return bytes.size() >= 128 && bytes.mid(bytes.size() - 128, 3) == "TAG"; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const char *const kCodePages[] = {"CP1252", "GBK", "BIG5", "SHIFT_JIS", "EUC-KR", "CP1251"};
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    ::setenv("TUNEWELL_CODEPAGE", kCodePages[size ? data[0] % 6 : 0], 1);

    const QString path = workDir() + QStringLiteral("/in.mp3");
    {
        QFile f(path);
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(input) == input.size(), "write input");
    }

    tw::clsMP3 m;
    m.setFullName(path);
    check(m.ReadMP3Info() == 0, "file exists");
    const QString header = m.ReadHeader();
    const int32_t at = tw::ClsMP3Probe::findHeader(m);
    check((header == QStringLiteral("-2")) == (at == -2), "ReadHeader agrees with FindHeader");
    check(at == -2 || (at >= 1 && at <= qsizetype(size)), "position inside the file");
    const double seconds = m.PlayTime();
    check(std::isfinite(seconds), "finite play time");
    check(m.BitRate().size() <= 3 && m.SampleRate().size() <= 5 && m.ChannelMode().size() <= 12
              && m.Emphasis().size() <= 9 && m.MPEGVersion().size() <= 3,
          "header text widths");
    for (const QString &t : {m.Title(), m.Artist(), m.Album(), m.Year(), m.Comment(), m.Genre()})
        check(t.size() <= 30, "tag text width");
    check((m.TagPresent() != 0) == endsWithTag(input), "TagPresent");

    // Round trip through the writer: a block appended or overwritten in
    // place, then removed; the audio in front is never touched.
    const bool hadTag = endsWithTag(input);
    const QString text = tw::decodeAnsi(input.left(40));
    check(tw::encodeAnsi(text, 30).size() <= 30, "encoded text fits");
    check(m.setTitle(text), "tag written");
    const QByteArray written = readAll(path);
    check(written.size() == input.size() + (hadTag ? 0 : 128), "length after writing");
    const qsizetype audio = hadTag ? input.size() - 128 : input.size();
    check(written.left(audio) == input.left(audio), "audio untouched");
    check(uint8_t(written.back()) == (hadTag ? uint8_t(input.back()) : 0xFF), "genre byte kept");
    check(m.RemoveTag() == -1, "tag removed");
    check(readAll(path) == input.left(audio), "file back without its tag");
    return 0;
}
