// The collection scan against `find ROOT -iname '*.mp3'` on the same tree,
// both warm, at 2,000, 20,000 and 100,000 albums of one real MP3 file each
// (hard links of files made with lame). Pairs are interleaved. Targets:
//   - scan / find at 20,000 albums: median ratio at most 0.6; at 100,000
//     (110,001 folders) at most 0.7;
//   - growth from 2,000 to 20,000 albums no worse than find's (find's time
//     without its process start, which is the same at both sizes and would
//     make its growth look flatter than its walk's);
//   - the longest stretch without letting window events run during a scan
//     of 20,000 and of 100,000 albums below 16 ms (the scan's own share;
//     bench_large times the real window's freezes).
// TW_BENCH_PAIRS sets the number of pairs at 20,000 and 100,000 albums
// (default 7); 2,000 albums, quick and noisy, get three times as many.
#include "albums/scan.h"
#include "base/app.h"
#include "common/collection.h"
#include "common/pairs.h"
#include "platform/mediaplayer.h"
#include "support/fakedisplay.h"
#include "support/mp3gen.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

class TimingDisplay : public tw::test::FakeDisplay {
public:
    void DoEvents() override
    {
        const qint64 now = clock.nsecsElapsed();
        longestGapNs = std::max(longestGapNs, now - last);
        last = now;
    }
    QElapsedTimer clock;
    qint64 last = 0, longestGapNs = 0;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("TUNEWELL_AUDIO", "null");
    QCoreApplication qapp(argc, argv);
    const int pairs =
        qEnvironmentVariableIntValue("TW_BENCH_PAIRS") > 0 ? qEnvironmentVariableIntValue("TW_BENCH_PAIRS") : 7;
    QTemporaryDir tmp;
    const QString mp3 = tmp.filePath("tone.mp3");
    if (!tw::test::makeTone(mp3, tw::test::cbr128(1.0))) {
        std::fprintf(stderr, "bench_scan: sox or lame failed\n");
        return 2;
    }

    TimingDisplay ui;
    tw::MediaPlayer player;
    tw::App app(ui, player);
    struct Sizes {
        int albums;
        tw::bench::Ratios pairs;
        std::vector<double> gaps;
        std::vector<double> findStarts; // find on an empty folder: its process start
    };
    std::vector<Sizes> sizes{{2000, {}, {}, {}}, {20000, {}, {}, {}}, {100000, {}, {}, {}}};
    const QString empty = tmp.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    const auto timeFind = [](const QString &where, int lines) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start("find", {where, "-iname", "*.mp3"});
        p.waitForFinished(-1);
        const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
                        && p.readAllStandardOutput().count('\n') == lines;
        return ok ? t.nsecsElapsed() / 1e6 : -1.0;
    };
    for (Sizes &s : sizes) {
        const QString root = tmp.filePath(QStringLiteral("c%1").arg(s.albums));
        if (!tw::bench::makeCollection(root, s.albums, mp3)) {
            std::fprintf(stderr, "bench_scan: could not make the collection\n");
            return 2;
        }
        const auto runFind = [&] {
            const double ms = timeFind(root, s.albums);
            s.findStarts.push_back(timeFind(empty, 0));
            return ms;
        };
        const auto runScan = [&] {
            ui.clock.start();
            ui.last = 0;
            ui.longestGapNs = 0;
            tw::ScanCollection(app, root);
            tw::BuildAlbumNames(app);
            ui.DoEvents(); // start-up lets the window run next: the names count too
            const double ms = ui.clock.nsecsElapsed() / 1e6;
            s.gaps.push_back(ui.longestGapNs / 1e6);
            return app.st.List1.size() == s.albums ? ms : -1.0;
        };
        runFind();
        runScan(); // warm the caches and both code paths
        s.gaps.clear();
        s.pairs = tw::bench::interleave(s.albums < 20000 ? 3 * pairs : pairs, runScan, runFind);
    }

    const tw::bench::Ratios &small = sizes[0].pairs, &large = sizes[1].pairs;
    bool ok = true;
    tw::bench::reportInfo("scan, 2000 albums", "ms", small.a);
    tw::bench::reportInfo("find, 2000 albums", "ms", small.b);
    tw::bench::reportInfo("scan, 20000 albums", "ms", large.a);
    tw::bench::reportInfo("find, 20000 albums", "ms", large.b);
    // Growth: each side's median at 20,000 over its median at 2,000, find's
    // without its process start; the scan's growth over find's must not
    // exceed 1.
    const double start2 = tw::bench::Ratios::medianOf(sizes[0].findStarts);
    const double start20 = tw::bench::Ratios::medianOf(sizes[1].findStarts);
    tw::bench::reportInfo("find's process start (find on an empty folder)", "ms", sizes[0].findStarts);
    const double scanGrowth = tw::bench::Ratios::medianOf(large.a) / tw::bench::Ratios::medianOf(small.a);
    const double findGrowth =
        (tw::bench::Ratios::medianOf(large.b) - start20) / (tw::bench::Ratios::medianOf(small.b) - start2);
    const bool growthOk = !small.ratio.empty() && !large.ratio.empty() && scanGrowth <= findGrowth;
    ok = growthOk && ok;
    std::printf("growth 2000 -> 20000 albums: scan %.1fx, find %.1fx without its start, %.1fx with it (target: scan's "
                "at most find's without its start): %s\n",
                scanGrowth, findGrowth, tw::bench::Ratios::medianOf(large.b) / tw::bench::Ratios::medianOf(small.b),
                growthOk ? "ok" : "MISSED");
    ok = tw::bench::reportValue("longest stretch without window events, 20000 albums", "ms", sizes[1].gaps, 16.0) && ok;
    tw::bench::reportInfo("scan / find ratio, 2000 albums (no target)", "", small.ratio);
    ok = tw::bench::report("scan / find, 20000 albums, warm", "ms", large, 0.6) && ok;
    const tw::bench::Ratios &huge = sizes[2].pairs;
    tw::bench::reportInfo("scan, 100000 albums", "ms", huge.a);
    tw::bench::reportInfo("find, 100000 albums", "ms", huge.b);
    ok = tw::bench::reportValue("longest stretch without window events, 100000 albums", "ms", sizes[2].gaps, 16.0)
         && ok;
    ok = tw::bench::report("scan / find, 100000 albums (110001 folders), warm", "ms", huge, 0.7) && ok;
    return tw::bench::verdict(ok);
}
