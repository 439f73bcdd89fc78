// bench_memory: run under scripts/test-env (X server, sound server).
//
// The player's real main window on a collection of 100,000 albums (110,001
// folders, one real MP3 each: hard links of two files made with lame): the
// scan, the first album playing on the sound server, then the album browser
// opened and closed several times. Figures and targets:
//   - resident memory after the scan, playing: at most 40 MB;
//   - resident memory with the browser open: at most 50 MB;
//   - the window's freeze for an opening and for a closing: below 16 ms.
// Memory has no reference to pair with; each opening is one sample.
#include "albums/browser.h"
#include "albums/firstalbum.h"
#include "albums/scan.h"
#include "base/app.h"
#include "common/pairs.h"
#include "core/events.h"
#include "forms/loader.h"
#include "platform/mediaplayer.h"
#include "support/mp3gen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kAlbums = 100000;
constexpr int kLinksPerFile = 60000; // below the file systems' link limits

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

// Ten albums to an artist: 10,000 artist folders, 100,000 album folders.
bool makeCollection(const QByteArray &root, const QList<QByteArray> &sources)
{
    if (::mkdir(root.constData(), 0755) != 0)
        return false;
    for (int a = 0; a < kAlbums; ++a) {
        const QByteArray artist = root + "/artist" + QByteArray::number(a / 10).rightJustified(5, '0');
        if (a % 10 == 0 && ::mkdir(artist.constData(), 0755) != 0)
            return false;
        const QByteArray album = artist + "/album" + QByteArray::number(a);
        if (::mkdir(album.constData(), 0755) != 0)
            return false;
        const QByteArray &source = sources.at(a / kLinksPerFile);
        if (::link(source.constData(), (album + "/01 track.mp3").constData()) != 0)
            return false;
    }
    return true;
}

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
        std::fprintf(stderr, "bench_memory: run it under scripts/test-env (X server, sound server)\n");
        return 2;
    }
    QApplication qapp(argc, argv);
    const int openings =
        qEnvironmentVariableIntValue("TW_BENCH_PAIRS") > 0 ? qEnvironmentVariableIntValue("TW_BENCH_PAIRS") : 9;
    QTemporaryDir tmp;
    QList<QByteArray> sources;
    for (int i = 0; i * kLinksPerFile < kAlbums; ++i) {
        const QString mp3 = tmp.filePath(QStringLiteral("tone%1.mp3").arg(i));
        if (!tw::test::makeTone(mp3, tw::test::cbr128(30.0))) {
            std::fprintf(stderr, "bench_memory: sox or lame failed\n");
            return 2;
        }
        sources << QFile::encodeName(mp3);
    }
    const QByteArray root = QFile::encodeName(tmp.filePath(QStringLiteral("music")));
    if (!makeCollection(root, sources)) {
        std::fprintf(stderr, "bench_memory: could not make the collection\n");
        return 2;
    }

    tw::MediaPlayer player;
    tw::Loader loader(QStringLiteral("/nonexistent"));
    tw::App app(loader, player);
    loader.attach(app);
    tw::ConnectPlayerEvents(app, *loader.timer());
    loader.move(100, 100);
    loader.show();
    runFor(300);

    tw::ScanCollection(app, QFile::decodeName(root));
    tw::BuildAlbumNames(app);
    tw::startFirstAlbum(app);
    runFor(1500);
    if (app.st.List1.size() != kAlbums || player.PlayState() != tw::MediaPlayer::Playing) {
        std::fprintf(stderr, "bench_memory: %lld albums found, player %s\n", qlonglong(app.st.List1.size()),
                     player.PlayState() == tw::MediaPlayer::Playing ? "playing" : "not playing");
        return 2;
    }
    const double afterScan = residentMb();

    std::vector<double> open, close, withBrowser;
    app.st.CurAlbum = kAlbums / 2; // an entry in the middle to scroll to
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
    ok = tw::bench::reportValue("album browser opening at 100000 albums, until shown", "ms", open, 16.0) && ok;
    ok = tw::bench::reportValue("album browser closing at 100000 albums", "ms", close, 16.0) && ok;
    const bool scanOk = afterScan > 0 && afterScan <= 40.0;
    std::printf("resident memory after the 100000-album scan, playing: %.1f MB (target <= 40 MB): %s\n", afterScan,
                scanOk ? "ok" : "MISSED");
    const double browserMb = *std::max_element(withBrowser.begin(), withBrowser.end());
    const bool browserOk = browserMb > 0 && browserMb <= 50.0;
    std::printf("resident memory with the album browser open: %.1f MB at most (target <= 50 MB): %s\n", browserMb,
                browserOk ? "ok" : "MISSED");
    return tw::bench::verdict(ok && scanOk && browserOk);
}
