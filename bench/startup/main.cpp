// bench_startup: run under scripts/test-env (X server, null sink tw_null).
//
// From launch to the window on the screen and from launch to the first
// sound at the sink, for the real program started on collections of 2,000,
// 20,000 and 100,000 albums (one real MP3 each), against the shortest shell
// road to a sound: `find ROOT -iname '*.mp3' | head -1 | xargs mpg123`.
// Pairs are interleaved. Targets (median ratio of first sound): at most
// 1.5x at 2,000 and 20,000 albums, 2x at 100,000.
#include "common/collection.h"
#include "common/pairs.h"
#include "support/mp3gen.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRate = 44100;

// The sink's monitor, read all the time, so that a sound can be put on the
// wall clock (an upper bound: the recorder's buffering only makes it later).
class Monitor {
public:
    ~Monitor()
    {
        proc_.kill();
        proc_.waitForFinished(2000);
    }
    bool start(const QString &sink)
    {
        proc_.start("parec", {"-d", sink + ".monitor", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                              "--latency-msec=5"});
        if (!proc_.waitForStarted(5000))
            return false;
        clock_.start();
        pumpFor(2.2); // an idle null sink renders ahead; settle on the small latency
        return true;
    }
    double now() const { return clock_.nsecsElapsed() / 1e9; }
    void pump()
    {
        proc_.waitForReadyRead(2);
        const QByteArray d = proc_.readAllStandardOutput();
        const double t = now();
        for (qsizetype i = 0; i + 3 < d.size(); i += 4) {
            const auto s = static_cast<int16_t>(static_cast<uint8_t>(d[i]) | (static_cast<uint8_t>(d[i + 1]) << 8));
            if (std::abs(s) > 600 && soundAt_ < 0)
                soundAt_ = t - double((d.size() - i) / 4) / kRate;
        }
    }
    void pumpFor(double seconds)
    {
        const double until = now() + seconds;
        while (now() < until)
            pump();
    }
    void resetSound() { soundAt_ = -1; }
    double soundAt() const { return soundAt_; }

private:
    QProcess proc_;
    QElapsedTimer clock_;
    double soundAt_ = -1;
};

// Watches the X server for a newly mapped top-level window of a process.
class WindowWatch {
public:
    WindowWatch() : dpy_(XOpenDisplay(nullptr))
    {
        if (dpy_) {
            XSelectInput(dpy_, DefaultRootWindow(dpy_), SubstructureNotifyMask);
            pidAtom_ = XInternAtom(dpy_, "_NET_WM_PID", False);
        }
    }
    ~WindowWatch()
    {
        if (dpy_)
            XCloseDisplay(dpy_);
    }
    bool ok() const { return dpy_ != nullptr; }
    // True once a window of pid has been mapped (checks pending events only).
    bool mapped(qint64 pid)
    {
        while (XPending(dpy_)) {
            XEvent e;
            XNextEvent(dpy_, &e);
            if (e.type == MapNotify && pidOf(e.xmap.window) == pid)
                return true;
        }
        return false;
    }

private:
    qint64 pidOf(Window w)
    {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char *data = nullptr;
        qint64 pid = -1;
        if (XGetWindowProperty(dpy_, w, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data)
                == Success
            && data && n == 1 && format == 32)
            pid = static_cast<qint64>(*reinterpret_cast<unsigned long *>(data));
        if (data)
            XFree(data);
        return pid;
    }
    Display *dpy_;
    Atom pidAtom_ = 0;
};

struct Launch {
    double window = -1; // seconds from launch
    double sound = -1;
};

// Each launch leads a process group of its own, so that the end of it is
// the end of whatever it started (mpg123 under the shell's xargs), and of
// nothing else on the machine.
void endProcess(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    const pid_t group = static_cast<pid_t>(p.processId());
    ::kill(-group, SIGTERM);
    if (!p.waitForFinished(10000)) {
        ::kill(-group, SIGKILL);
        p.waitForFinished(5000);
    }
}

Launch launch(Monitor &mon, WindowWatch *watch, const QString &program, const QStringList &args)
{
    Launch r;
    mon.pumpFor(0.3);
    mon.resetSound();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    const double t0 = mon.now();
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return r;
    while (mon.now() - t0 < 60 && (mon.soundAt() < 0 || (watch && r.window < 0))) {
        mon.pump();
        if (watch && r.window < 0 && watch->mapped(p.processId()))
            r.window = mon.now() - t0;
        if (p.state() == QProcess::NotRunning && mon.soundAt() < 0)
            break;
    }
    if (mon.soundAt() >= 0)
        r.sound = std::max(0.001, mon.soundAt() - t0);
    endProcess(p);
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString sink = qEnvironmentVariable("TUNEWELL_TEST_SINK");
    if (sink.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_startup: run it under scripts/test-env (X server and null sink)\n");
        return 2;
    }
    const int pairs =
        qEnvironmentVariableIntValue("TW_BENCH_PAIRS") > 0 ? qEnvironmentVariableIntValue("TW_BENCH_PAIRS") : 5;
    QTemporaryDir tmp;
    const QString mp3 = tmp.filePath("tone.mp3");
    tw::test::ToneSpec tone = tw::test::cbr128(3.0);
    if (!tw::test::makeTone(mp3, tone)) {
        std::fprintf(stderr, "bench_startup: sox or lame failed\n");
        return 1;
    }
    Monitor mon;
    WindowWatch watch;
    if (!mon.start(sink) || !watch.ok()) {
        std::fprintf(stderr, "bench_startup: no monitor recording or no X display\n");
        return 1;
    }

    bool ok = true;
    for (const int albums : {2000, 20000, 100000}) {
        const QString root = tmp.filePath(QStringLiteral("c%1").arg(albums));
        if (!tw::bench::makeCollection(root, albums, mp3)) {
            std::fprintf(stderr, "bench_startup: could not make the collection\n");
            return 1;
        }
        const QString shell =
            QStringLiteral("find '%1' -iname '*.mp3' | head -1 | xargs -d '\\n' mpg123 -q -o pulse").arg(root);
        std::vector<double> windows;
        const tw::bench::Ratios sound = tw::bench::interleave(
            pairs,
            [&] {
                const Launch l = launch(mon, &watch, QStringLiteral(TW_TUNEWELL_EXE), {root});
                if (l.window > 0)
                    windows.push_back(l.window * 1000);
                return l.sound > 0 ? l.sound * 1000 : -1.0;
            },
            [&] {
                return launch(mon, nullptr, "sh", {"-c", shell}).sound * 1000;
            });
        std::fflush(stdout);
        const double target = albums < 100000 ? 1.5 : 2.0;
        tw::bench::reportInfo(QStringLiteral("launch -> window, %1 albums").arg(albums).toStdString(), "ms", windows);
        ok = tw::bench::report(QStringLiteral("launch -> first sound, %1 albums, tunewell vs find|head|mpg123")
                                   .arg(albums)
                                   .toStdString(),
                               "ms", sound, target)
             && ok;
    }
    return tw::bench::verdict(ok);
}
