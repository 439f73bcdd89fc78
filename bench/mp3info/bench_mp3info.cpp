// How long clsMP3 takes to read what the player shows of a track (header and
// tag) compared with TagLib reading the same files' audio properties and tag.
// Target: at most half of TagLib's time. Exit status 1 when it is missed.
#include "common/pairs.h"
#include "mp3info/clsmp3.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int kFiles = 1000;
constexpr int kRounds = 7;

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray id3v1(int i)
{
    const auto field = [](const QByteArray &t, int w) { return t.leftJustified(w, ' ', true); };
    return "TAG" + field("Track " + QByteArray::number(i), 30) + field("Some Band", 30)
           + field("Album " + QByteArray::number(i / 12), 30) + "2001" + field("", 30) + char(17);
}

// A small ID3v2.3 tag with a title frame and some padding.
QByteArray id3v2(int i)
{
    QByteArray title = '\0' + QByteArray("Track ") + QByteArray::number(i);
    QByteArray frame = "TIT2";
    const int n = int(title.size());
    frame += char(n >> 24) + QByteArray() + char(n >> 16) + char(n >> 8) + char(n) + QByteArray(2, '\0') + title;
    const QByteArray body = frame + QByteArray(2048, '\0');
    const int s = int(body.size());
    QByteArray head("ID3\x03\x00\x00", 6);
    head += char((s >> 21) & 0x7F);
    head += char((s >> 14) & 0x7F);
    head += char((s >> 7) & 0x7F);
    head += char(s & 0x7F);
    return head + body;
}

double seconds(const std::function<void()> &f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("tone.wav"));
    const QString mp3 = dir.filePath(QStringLiteral("tone.mp3"));
    if (!run(QStringLiteral("sox"),
             {"-D", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "8", "sine", "440"})
        || !run(QStringLiteral("lame"), {"--quiet", "-b", "128", wav, mp3})) {
        std::fprintf(stderr, "bench_mp3info: sox and lame are needed to make the files\n");
        return 2;
    }
    QFile in(mp3);
    in.open(QIODevice::ReadOnly);
    const QByteArray audio = in.readAll();

    // A third plain, a third with an ID3v1 tag, a third with both tags.
    QStringList files;
    for (int i = 0; i < kFiles; ++i) {
        const QString path = dir.filePath(QStringLiteral("%1.mp3").arg(i, 4, 10, QLatin1Char('0')));
        QByteArray bytes = audio;
        if (i % 3 >= 1)
            bytes += id3v1(i);
        if (i % 3 == 2)
            bytes.prepend(id3v2(i));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return 2;
        files << path;
    }
    QList<QByteArray> native;
    for (const QString &f : files)
        native << QFile::encodeName(f);

    long sink = 0;      // keeps the results alive
    tw::clsMP3 mp3info; // one long-lived instance, as the player keeps
    const auto ours = [&] {
        for (const QString &f : files) {
            mp3info.setFullName(f);
            mp3info.ReadMP3Info();
            sink += mp3info.BitRate().size() + mp3info.SampleRate().size() + long(mp3info.PlayTime());
            if (mp3info.TagPresent())
                sink += mp3info.Title().size() + mp3info.Artist().size() + mp3info.Album().size();
        }
    };
    const auto taglib = [&] {
        for (const QByteArray &f : native) {
            TagLib::FileRef ref(f.constData(), true, TagLib::AudioProperties::Fast);
            if (const TagLib::AudioProperties *p = ref.audioProperties())
                sink += p->bitrate() + p->sampleRate() + p->lengthInSeconds();
            if (const TagLib::Tag *t = ref.tag())
                sink += t->title().size() + t->artist().size() + t->album().size();
        }
    };

    ours(); // warm the page cache and both code paths
    taglib();
    const tw::bench::Ratios r = tw::bench::interleave(
        kRounds, [&] { return seconds(ours) * 1e3; }, [&] { return seconds(taglib) * 1e3; });
    const bool ok =
        tw::bench::report(QStringLiteral("ReadMP3Info vs TagLib, %1 files").arg(kFiles).toStdString(), "ms", r, 0.5);
    std::fprintf(stderr, "%s", sink == 42 ? " " : "");
    return tw::bench::verdict(ok);
}
