// bench_large: run under scripts/test-env (X server, sound server).
//
// The player's real main window on a collection of 100,000 albums (110,001
// folders, one real MP3 each): the scan, the first album playing on the
// sound server, then the album browser opened and closed several times.
// Figures and targets:
//   - the window's longest freeze during the scan, its end included, and
//     for an opening and a closing of the browser: below 16 ms;
//   - resident memory after the scan, playing: at most 40 MB;
//   - resident memory with the browser open: at most 50 MB.
// None of these has a reference to pair with: each scan and each opening is
// one sample (TW_BENCH_PAIRS of them).
#include "albums/browser.h"
#include "albums/firstalbum.h"
#include "albums/scan.h"
#include "base/app.h"
#include "common/collection.h"
#include "common/pairs.h"
#include "core/events.h"
#include "forms/loader.h"
#include "platform/mediaplayer.h"
#include "support/mp3gen.h"

#include <QApplication>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kAlbums = 100000;

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// The longest time the window's thread went without running its events:
// a 1 ms timer's longest interval while it is on.
class FreezeWatch : public QObject {
public:
    void start()
    {
        longestNs_ = 0;
        clock_.start();
        timer_.start(1, this);
    }
    double stop()
    {
        timer_.stop();
        return longestNs_ / 1e6;
    }

protected:
    void timerEvent(QTimerEvent *) override
    {
        longestNs_ = std::max(longestNs_, clock_.nsecsElapsed());
        clock_.restart();
    }

private:
    QBasicTimer timer_;
    QElapsedTimer clock_;
    qint64 longestNs_ = 0;
};

void runFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_large: run it under scripts/test-env (X server, sound server)\n");
        return 2;
    }
    QApplication qapp(argc, argv);
    const int openings =
        qEnvironmentVariableIntValue("TW_BENCH_PAIRS") > 0 ? qEnvironmentVariableIntValue("TW_BENCH_PAIRS") : 9;
    QTemporaryDir tmp;
    const QString mp3 = tmp.filePath(QStringLiteral("tone.mp3"));
    if (!tw::test::makeTone(mp3, tw::test::cbr128(30.0))) {
        std::fprintf(stderr, "bench_large: sox or lame failed\n");
        return 2;
    }
    const QString root = tmp.filePath(QStringLiteral("music"));
    if (!tw::bench::makeCollection(root, kAlbums, mp3)) {
        std::fprintf(stderr, "bench_large: could not make the collection\n");
        return 2;
    }

    tw::MediaPlayer player;
    tw::Loader loader(QStringLiteral("/nonexistent"));
    tw::App app(loader, player);
    loader.attach(app);
    tw::ConnectPlayerEvents(app, *loader.timer());
    loader.timer()->stop(); // ticks once there is a collection, as at start-up
    loader.move(100, 100);
    loader.show();
    runFor(300);

    const double beforeScan = residentMb();
    // The first scan warms the caches; each later one is a sample.
    FreezeWatch freeze;
    std::vector<double> scanFreeze;
    for (int i = 0; i <= std::max(1, openings / 3); ++i) {
        freeze.start();
        tw::ScanCollection(app, root);
        tw::BuildAlbumNames(app);
        const double longest = freeze.stop();
        if (i > 0)
            scanFreeze.push_back(longest);
    }
    tw::startFirstAlbum(app);
    loader.timer()->start();
    runFor(1500);
    if (app.st.List1.size() != kAlbums || player.PlayState() != tw::MediaPlayer::Playing) {
        std::fprintf(stderr, "bench_large: %lld albums found, player %s\n", qlonglong(app.st.List1.size()),
                     player.PlayState() == tw::MediaPlayer::Playing ? "playing" : "not playing");
        return 2;
    }
    const double afterScan = residentMb();

    std::vector<double> open, close, withBrowser;
    app.own<tw::PlayerState>().CurAlbum = kAlbums / 2; // an entry in the middle to scroll to
    for (int i = 0; i < openings; ++i) {
        QElapsedTimer clock;
        clock.start();
        tw::MnuAlbumSelClick(app);
        tw::ABrowse *browser = loader.albumBrowser();
        if (!browser)
            return 2;
        while (!(browser->windowHandle() && browser->windowHandle()->isExposed()) && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents(); // its first paint
        open.push_back(clock.nsecsElapsed() / 1e6);
        runFor(200);
        withBrowser.push_back(residentMb());
        clock.restart();
        tw::closeAlbumBrowser(app);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        close.push_back(clock.nsecsElapsed() / 1e6);
        runFor(100);
    }
    player.Stop();

    bool ok = true;
    ok = tw::bench::reportValue("longest window freeze during a 100000-album scan", "ms", scanFreeze, 16.0) && ok;
    ok = tw::bench::reportValue("album browser opening at 100000 albums, until shown", "ms", open, 16.0) && ok;
    ok = tw::bench::reportValue("album browser closing at 100000 albums", "ms", close, 16.0) && ok;
    std::printf("resident memory with the window shown, before the scan: %.1f MB\n", beforeScan);
    const bool scanOk = afterScan > 0 && afterScan <= 40.0;
    std::printf("resident memory after the 100000-album scan, playing: %.1f MB (target <= 40 MB): %s\n", afterScan,
                scanOk ? "ok" : "MISSED");
    const double browserMb = *std::max_element(withBrowser.begin(), withBrowser.end());
    const bool browserOk = browserMb > 0 && browserMb <= 50.0;
    std::printf("resident memory with the album browser open: %.1f MB at most (target <= 50 MB): %s\n", browserMb,
                browserOk ? "ok" : "MISSED");
    return tw::bench::verdict(ok && scanOk && browserOk);
}
