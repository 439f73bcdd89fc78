// bench_browser: run under scripts/test-env (an X server).
//
// One opening and closing of the album browser on the real main window:
// loaded, filled, shown on the X server with the current album's entry in
// view, then closed and gone. At 100,000 albums against 1,000, pairs
// interleaved. Target: median ratio at most 1.5 (an opening costs nothing
// per album).
#include "albums/browser.h"
#include "albums/scan.h"
#include "base/app.h"
#include "common/pairs.h"
#include "forms/loader.h"
#include "platform/mediaplayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <cstdio>
#include <memory>

namespace {

struct Player {
    explicit Player(int albums)
    {
        loader.attach(app);
        app.own<tw::PlayerState>().Dir1 = QStringLiteral("/m");
        for (int i = 0; i < albums; ++i)
            app.own<tw::PlayerState>().List1 << QStringLiteral("/m/artist %1/album %2").arg(i / 10, 5, 10, QChar(u'0')).arg(i);
        tw::BuildAlbumNames(app);
        app.own<tw::PlayerState>().CurAlbum = albums / 2;
        loader.move(100, 100);
    }
    // Milliseconds from the menu item to the browser on the screen and from
    // its close to its end.
    double openAndClose()
    {
        QElapsedTimer clock;
        clock.start();
        tw::MnuAlbumSelClick(app);
        tw::ABrowse *browser = loader.albumBrowser();
        if (!browser)
            return -1;
        while (!(browser->windowHandle() && browser->windowHandle()->isExposed()) && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents(); // its first paint
        tw::closeAlbumBrowser(app);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        return loader.albumBrowser() || clock.elapsed() >= 5000 ? -1 : clock.nsecsElapsed() / 1e6;
    }
    tw::MediaPlayer player;
    tw::Loader loader{QStringLiteral("/nonexistent")};
    tw::App app{loader, player};
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("TUNEWELL_AUDIO", "null");
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_browser: run it under scripts/test-env (X server)\n");
        return 2;
    }
    QApplication qapp(argc, argv);
    const int pairs =
        qEnvironmentVariableIntValue("TW_BENCH_PAIRS") > 0 ? qEnvironmentVariableIntValue("TW_BENCH_PAIRS") : 15;
    Player large(100000), small(1000);
    large.openAndClose(); // the first opening of each makes the window's native side
    small.openAndClose();
    const tw::bench::Ratios r = tw::bench::interleave(
        pairs, [&] { return large.openAndClose(); }, [&] { return small.openAndClose(); });
    const bool ok = tw::bench::report("album browser opened and closed, 100000 albums vs 1000", "ms", r, 1.5);
    return tw::bench::verdict(ok);
}
