// The collection scan of 2,000 album folders of 10 files each, against
// `find ROOT -iname '*.mp3'` on the same tree, both warm. Also reports the
// longest stretch without letting window events run.
#include "albums/scan.h"
#include "base/app.h"
#include "platform/mediaplayer.h"
#include "support/fakedisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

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

double bestOf(int runs, const auto &fn)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("TUNEWELL_AUDIO", "null");
    QCoreApplication qapp(argc, argv);
    QTemporaryDir tmp;
    const QString root = tmp.path() + "/collection";
    for (int a = 0; a < 2000; ++a) {
        const QString album = QStringLiteral("%1/artist%2/album%3").arg(root).arg(a / 10).arg(a);
        QDir().mkpath(album);
        for (int t = 0; t < 10; ++t) {
            QFile f(QStringLiteral("%1/%2 track.mp3").arg(album).arg(t, 2, 10, QChar('0')));
            f.open(QIODevice::WriteOnly);
        }
    }

    const auto runFind = [&] {
        QProcess p;
        p.start("find", {root, "-iname", "*.mp3"});
        p.waitForFinished(-1);
        p.readAll();
    };
    TimingDisplay ui;
    tw::MediaPlayer player;
    tw::App app(ui, player);
    const auto runScan = [&] {
        ui.clock.start();
        ui.last = 0;
        tw::ScanCollection(app, root);
        tw::BuildAlbumNames(app);
    };
    runFind();
    runScan(); // warm the caches
    const double findMs = bestOf(5, runFind);
    ui.longestGapNs = 0;
    const double scanMs = bestOf(5, runScan);
    std::printf("albums found: %lld\n", static_cast<long long>(app.st.List1.size()));
    std::printf("find: %.1f ms, scan: %.1f ms, ratio %.2f (target <= 1.5)\n", findMs, scanMs,
                scanMs / findMs);
    std::printf("longest time without window events: %.1f ms\n", ui.longestGapNs / 1e6);
    return 0;
}
