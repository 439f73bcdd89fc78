// bench_player: run under scripts/test-env (a PulseAudio server with the
// null sink tw_null as default sink).
//
//  1. CPU seconds over 20 s of playing a 128 kbit/s file at rate 1.0 into
//     the sink, once playing: the whole program, its window and timer
//     included, against `mpg123 -o pulse`, pairs interleaved (every
//     thread's time on the processor, from the kernel's scheduler
//     statistics). Target: median ratio at most 1.0. The engine alone in
//     this process is shown too.
//  2. Delay from Pause() to silence at the sink's monitor. Target: < 50 ms.
//  3. Silence between tracks that follow each other (the next one named
//     ahead, as the program does), at the monitor. Target: < 5 ms.
//  4. From opening and playing another file (what a key does) to its first
//     sound at the monitor (when the recorder hands it over: its own 5 ms
//     latency included), the median of switches back and forth between two
//     tones. Target: < 20 ms.
//  5. Playback streams of this process on the server after all of it.
//     Target: 1.
//  6. The whole program's CPU while X is held on its window (the X server
//     repeating the key 25 times a second, double speed) against the same
//     program playing normally, in alternating stretches of one run.
//     Target: median ratio at most 2.0.
// Each figure is printed with its target; the summary comes last, and the
// exit status is 1 when a target is missed.
#include "platform/mediaplayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>
#include <xcb/xcb.h>

extern char **environ;

namespace {

constexpr int kRate = 44100;

double cpuSeconds(const rusage &r)
{
    return r.ru_utime.tv_sec + r.ru_utime.tv_usec / 1e6 + r.ru_stime.tv_sec + r.ru_stime.tv_usec / 1e6;
}

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool makeTone(const QString &dir, const QString &mp3, double seconds, int frequency = 440)
{
    const QString wav = dir + "/tone.wav";
    return run("sox", {"-D", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", QString::number(seconds), "sine",
                       QString::number(frequency), "vol", "0.5"})
           && run("lame", {"--quiet", "-b", "128", wav, mp3});
}

// CPU of the player playing the file to its end, this process only.
double playerCpu(const QString &mp3, double *wall)
{
    tw::MediaPlayer player;
    QEventLoop loop;
    QObject::connect(&player, &tw::MediaPlayer::NewStream, &loop, &QEventLoop::quit);
    QObject::connect(&player, &tw::MediaPlayer::EndOfStream, &loop, &QEventLoop::quit);
    player.setFileName(mp3);
    loop.exec();
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    QElapsedTimer clock;
    clock.start();
    player.Play();
    loop.exec();
    *wall = clock.elapsed() / 1000.0;
    getrusage(RUSAGE_SELF, &after);
    return cpuSeconds(after) - cpuSeconds(before);
}

// Every thread's time on the processor so far, in seconds (nanoseconds as
// the scheduler counts them, not the 10 ms ticks of the process's times).
double threadsCpu(qint64 pid)
{
    double ns = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + "/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            ns += stat.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e9;
}

// A whole program's CPU over seconds of playback, once it has had three
// seconds to start and play; -1 when it did not run all the while.
double wholeProgramCpu(const QString &program, const QStringList &args, double seconds)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return -1;
    const auto running = [&p] { return !p.waitForFinished(0) && p.state() == QProcess::Running; };
    QThread::msleep(3000);
    double used = -1;
    if (running()) {
        const double before = threadsCpu(p.processId());
        QThread::msleep(static_cast<unsigned long>(seconds * 1000));
        const double after = threadsCpu(p.processId());
        if (running())
            used = after - before;
    }
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    return used;
}

QString xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(5000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The X server repeats a held key only with its auto-repeat on.
bool keyRepeatOn()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    const bool ok = c && !xcb_connection_has_error(c);
    if (ok) {
        const uint32_t on = XCB_AUTO_REPEAT_MODE_ON;
        xcb_request_check(c, xcb_change_keyboard_control_checked(c, XCB_KB_AUTO_REPEAT_MODE, &on));
    }
    xcb_disconnect(c);
    return ok;
}

// The whole program's CPU with X held on its window over its CPU playing
// normally, one ratio per round (a stretch of each, alternating); empty when
// the program or its window could not be reached.
std::vector<double> heldXRatios(const QString &album, int rounds, double seconds)
{
    if (!keyRepeatOn())
        return {};
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QStringLiteral(TW_TUNEWELL_EXE), {album});
    if (!p.waitForStarted(10000))
        return {};
    const auto running = [&p] { return !p.waitForFinished(0) && p.state() == QProcess::Running; };
    QThread::msleep(3000);
    const QString id =
        xdotool({"search", "--onlyvisible", "--pid", QString::number(p.processId())}).section('\n', 0, 0);
    std::vector<double> ratios;
    if (!id.isEmpty() && running()) {
        xdotool({"windowfocus", "--sync", id});
        const auto cpuOver = [&] {
            const double before = threadsCpu(p.processId());
            QThread::msleep(static_cast<unsigned long>(seconds * 1000));
            return threadsCpu(p.processId()) - before;
        };
        for (int i = 0; i < rounds && running(); ++i) {
            const double normal = cpuOver();
            xdotool({"keydown", "x"});
            const double held = cpuOver();
            xdotool({"keyup", "x"});
            std::printf("cpu over %.0f s, round %d: playing %.3f s, X held %.3f s\n", seconds, i + 1, normal, held);
            if (normal > 0 && running())
                ratios.push_back(held / normal);
        }
    }
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    return ratios;
}

double mpg123Cpu(const QString &mp3, double *wall)
{
    const QByteArray file = mp3.toLocal8Bit();
    char prog[] = "mpg123", q[] = "-q", o[] = "-o", pulse[] = "pulse";
    char *argv[] = {prog, q, o, pulse, const_cast<char *>(file.constData()), nullptr};
    pid_t pid = 0;
    QElapsedTimer clock;
    clock.start();
    if (posix_spawnp(&pid, "mpg123", nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    *wall = clock.elapsed() / 1000.0;
    return cpuSeconds(usage);
}

// Records the sink's monitor and notes when each piece arrived, so that a
// recorded frame can be put on the wall clock (its own, from start()).
struct Recorder {
    QElapsedTimer clock;
    QProcess proc;
    QByteArray data;
    struct Mark {
        double wall;
        int64_t frames;
    };
    std::vector<Mark> marks;

    int64_t frames() const { return data.size() / 4; }
    float at(int64_t f) const { return reinterpret_cast<const int16_t *>(data.constData())[2 * f] / 32768.0f; }
    double now() const { return clock.nsecsElapsed() / 1e9; }
    void poll()
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        data += proc.readAllStandardOutput();
        marks.push_back({now(), frames()});
    }
    // Runs the event loop and takes in what is recorded for that long.
    void pumpFor(double seconds)
    {
        const double until = now() + seconds;
        while (now() < until) {
            poll();
            QThread::usleep(500);
        }
    }
    // Wall time at which frame f was played (an upper bound: the recorder's
    // own buffering only makes it later).
    double wallOf(int64_t f) const
    {
        for (const Mark &m : marks)
            if (m.frames > f)
                return m.wall - double(m.frames - f) / kRate;
        return -1;
    }
    // Wall time at which the recorder had handed over frame f: later than
    // it was heard by at most the recorder's own latency.
    double arrivalOf(int64_t f) const
    {
        for (const Mark &m : marks)
            if (m.frames > f)
                return m.wall;
        return -1;
    }
    bool start(const QString &sink)
    {
        clock.start();
        proc.start("parec", {"-d", sink + ".monitor", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                             "--latency-msec=5"});
        if (!proc.waitForStarted(5000))
            return false;
        // An idle null sink renders up to two seconds ahead: let it settle
        // on the recorder's small latency first.
        pumpFor(2.2);
        return true;
    }
    ~Recorder()
    {
        proc.kill();
        proc.waitForFinished(2000);
    }
    int64_t firstLoud(int64_t from) const
    {
        for (int64_t f = from; f < frames(); ++f)
            if (std::abs(at(f)) > 0.1f)
                return f;
        return -1;
    }
    int64_t lastLoud() const
    {
        for (int64_t f = frames() - 1; f >= 0; --f)
            if (std::abs(at(f)) > 0.1f)
                return f;
        return -1;
    }
    // The longest run of frames without sound in [from, to).
    int64_t longestSilence(int64_t from, int64_t to) const
    {
        int64_t best = 0, run = 0;
        for (int64_t f = from; f < to; ++f) {
            run = std::abs(at(f)) < 0.01f ? run + 1 : 0;
            best = std::max(best, run);
        }
        return best;
    }
    // The first rising zero crossing from a frame on after which the signal
    // keeps the given period (in frames) for three periods.
    int64_t firstOfPeriod(int64_t from, double period) const
    {
        std::vector<double> c;
        for (int64_t f = from; f + 1 < frames(); ++f)
            if (at(f) < 0 && at(f + 1) >= 0)
                c.push_back(double(f) + at(f) / (at(f) - at(f + 1)));
        for (size_t j = 0; j + 3 < c.size(); ++j) {
            bool fits = true;
            for (size_t k = j; k < j + 3; ++k)
                fits = fits && std::abs(c[k + 1] - c[k] - period) < 2.0;
            if (fits)
                return int64_t(c[j]);
        }
        return -1;
    }
};

int ownStreams()
{
    QProcess p;
    p.start("pactl", {"list", "sink-inputs"});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return -1;
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return int(out.count(QStringLiteral("application.process.id = \"%1\"").arg(QCoreApplication::applicationPid())));
}

struct TrackFigures {
    double gapMs = -1;
    std::vector<double> keyMs;
    int streams = -1;
};

// Tracks that follow each other, then switches between two files as keys
// make them, on one player.
TrackFigures trackFigures(const QString &dir, const QString &sink)
{
    TrackFigures fig;
    QStringList album;
    for (int f : {440, 550, 660, 770}) {
        album << QStringLiteral("%1/track%2.mp3").arg(dir).arg(f);
        if (!makeTone(dir, album.back(), 1.5, f))
            return fig;
    }
    const QString low = dir + "/low.mp3", high = dir + "/high.mp3";
    if (!makeTone(dir, low, 30.0, 440) || !makeTone(dir, high, 30.0, 880))
        return fig;
    Recorder rec;
    if (!rec.start(sink))
        return fig;

    tw::MediaPlayer player;
    int current = 0, ends = 0;
    const auto conn = QObject::connect(&player, &tw::MediaPlayer::EndOfStream, [&] {
        ++ends;
        if (++current >= album.size())
            return;
        player.setFileName(album[current]);
        player.Play();
        player.setNextFileName(album.value(current + 1));
    });
    const int64_t from = rec.frames();
    player.setFileName(album[0]);
    player.Play();
    player.setNextFileName(album[1]);
    const double deadline = rec.now() + 20;
    while (ends < album.size() && rec.now() < deadline)
        rec.pumpFor(0.01);
    rec.pumpFor(0.2);
    QObject::disconnect(conn);
    const int64_t onset = rec.firstLoud(from), last = rec.lastLoud();
    if (ends == album.size() && onset >= 0)
        fig.gapMs = rec.longestSilence(onset, last) * 1000.0 / kRate;

    player.setFileName(low);
    player.Play();
    rec.pumpFor(1.0);
    for (int i = 0; i < 16; ++i) {
        const bool toHigh = i % 2 == 0;
        // Not in step with the sink's blocks.
        rec.pumpFor(0.5 + 0.037 * (i % 5));
        const int64_t keyFrame = rec.frames();
        const double keyAt = rec.now();
        player.setFileName(toHigh ? high : low);
        player.Play();
        rec.pumpFor(0.35);
        const int64_t f = rec.firstOfPeriod(keyFrame, kRate / (toHigh ? 880.0 : 440.0));
        if (f >= 0)
            fig.keyMs.push_back((rec.arrivalOf(f) - keyAt) * 1000.0);
    }
    fig.streams = ownStreams();
    player.Stop();
    return fig;
}

std::vector<double> pauseDelays(const QString &mp3, const QString &sink, int rounds)
{
    std::vector<double> delays;
    Recorder rec;
    if (!rec.start(sink))
        return delays;

    tw::MediaPlayer player;
    bool ready = false;
    QObject::connect(&player, &tw::MediaPlayer::NewStream, [&] { ready = true; });
    player.setFileName(mp3);
    while (!ready)
        rec.pumpFor(0.01);
    for (int i = 0; i < rounds; ++i) {
        player.Play();
        rec.pumpFor(0.7);
        const int64_t playing = rec.frames();
        const double pausedAt = rec.now();
        player.Pause();
        rec.pumpFor(0.3);
        // The first frame after which 20 ms stay silent.
        const int quiet = kRate / 50;
        int64_t run = 0, silentFrom = -1;
        for (int64_t f = std::max<int64_t>(0, playing - kRate / 5); f < rec.frames(); ++f) {
            if (std::abs(rec.at(f)) < 0.01f) {
                if (++run == quiet) {
                    silentFrom = f - quiet + 1;
                    break;
                }
            } else {
                run = 0;
            }
        }
        if (silentFrom >= 0)
            delays.push_back(std::max(0.0, rec.wallOf(silentFrom) - pausedAt) * 1000.0);
    }
    player.Stop();
    return delays;
}

// The slowest of a few setFileName calls on a ten-minute file, in ms.
double openMs(const QString &dir, const QString &minute)
{
    QFile in(minute);
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    const QString big = dir + "/ten minutes.mp3";
    QFile out(big);
    if (!out.open(QIODevice::WriteOnly) || out.write(in.readAll().repeated(10)) <= 0)
        return -1;
    out.close();
    double worst = 0;
    for (int i = 0; i < 5; ++i) {
        tw::MediaPlayer player;
        QElapsedTimer clock;
        clock.start();
        player.setFileName(big);
        worst = std::max(worst, clock.nsecsElapsed() / 1e6);
        QEventLoop loop;
        QObject::connect(&player, &tw::MediaPlayer::NewStream, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return worst;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString sink = qEnvironmentVariable("TUNEWELL_TEST_SINK");
    if (sink.isEmpty() || !qEnvironmentVariable("TUNEWELL_AUDIO").isEmpty()) {
        std::fprintf(stderr, "bench_player: run it under scripts/test-env (needs the null sink)\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString mp3 = dir.filePath("minute.mp3");
    if (!makeTone(dir.path(), mp3, 60.0)) {
        std::fprintf(stderr, "bench_player: sox or lame failed\n");
        return 1;
    }

    double ourWall = 0, theirWall = 0;
    const double ours = playerCpu(mp3, &ourWall);
    const double theirs = mpg123Cpu(mp3, &theirWall);
    if (theirs <= 0) {
        std::fprintf(stderr, "bench_player: mpg123 -o pulse failed\n");
        return 1;
    }
    std::printf("cpu playing 60 s at rate 1.0, the engine alone: tunewell %.3f s (%.1f s wall), mpg123 -o pulse %.3f s "
                "(%.1f s wall), ratio %.2f (no target)\n",
                ours, ourWall, theirs, theirWall, ours / theirs);

    // The whole program with its window on the X server, against mpg123.
    const int pairs =
        qEnvironmentVariableIntValue("TW_BENCH_PAIRS") > 0 ? qEnvironmentVariableIntValue("TW_BENCH_PAIRS") : 3;
    constexpr double kPlaySeconds = 20;
    const QString album = QFileInfo(mp3).absolutePath();
    std::vector<double> wholeRatios;
    for (int i = 0; i < pairs; ++i) {
        const double whole = wholeProgramCpu(QStringLiteral(TW_TUNEWELL_EXE), {album}, kPlaySeconds);
        const double bare = wholeProgramCpu(QStringLiteral("mpg123"), {"-q", "-o", "pulse", mp3}, kPlaySeconds);
        std::printf("cpu over %.0f s of playback, pair %d: tunewell %.3f s, mpg123 -o pulse %.3f s\n", kPlaySeconds,
                    i + 1, whole, bare);
        if (whole > 0 && bare > 0)
            wholeRatios.push_back(whole / bare);
    }
    std::sort(wholeRatios.begin(), wholeRatios.end());
    const double cpuRatio = wholeRatios.empty() ? 99 : wholeRatios[wholeRatios.size() / 2];
    std::printf("cpu ratio, the whole program: median %.2f over %zu pairs (target <= 1.00)\n", cpuRatio,
                wholeRatios.size());

    // Three rounds of 5 s playing and 5 s held (10 s of sound) fit the minute.
    std::vector<double> held = heldXRatios(album, 3, 5.0);
    std::sort(held.begin(), held.end());
    const double heldRatio = held.empty() ? 99 : held[held.size() / 2];
    std::printf("cpu with X held / playing, the whole program: median %.2f over %zu rounds (target <= 2.00)\n",
                heldRatio, held.size());

    std::vector<double> delays = pauseDelays(mp3, sink, 7);
    if (delays.empty()) {
        std::fprintf(stderr, "bench_player: no pause delay measured\n");
        return 1;
    }
    std::sort(delays.begin(), delays.end());
    const double pauseMs = delays[delays.size() / 2];
    std::printf("pause to silence: median %.1f ms, worst %.1f ms over %zu pauses (target < 50 ms)\n", pauseMs,
                delays.back(), delays.size());

    TrackFigures tracks = trackFigures(dir.path(), sink);
    if (tracks.gapMs < 0 || tracks.keyMs.size() < 8) {
        std::fprintf(stderr, "bench_player: the tracks were not heard as asked (%zu switches heard)\n",
                     tracks.keyMs.size());
        return 1;
    }
    std::sort(tracks.keyMs.begin(), tracks.keyMs.end());
    const double keyMs = tracks.keyMs[tracks.keyMs.size() / 2];
    std::printf("silence between tracks: longest %.1f ms over 3 joins (target < 5 ms)\n", tracks.gapMs);
    std::printf("key to first sound of the next track: median %.1f ms, best %.1f, worst %.1f over %zu switches "
                "(target < 20 ms)\n",
                keyMs, tracks.keyMs.front(), tracks.keyMs.back(), tracks.keyMs.size());
    std::printf("playback streams of the player on the server: %d (target 1)\n", tracks.streams);
    const double openWorst = openMs(dir.path(), mp3);
    std::printf("setFileName of a ten-minute file: worst %.1f ms over 5 (target < 100 ms)\n", openWorst);

    QStringList missed;
    if (cpuRatio > 1.00)
        missed << "cpu";
    if (heldRatio > 2.00)
        missed << "cpu with X held";
    if (pauseMs >= 50)
        missed << "pause";
    if (tracks.gapMs >= 5)
        missed << "silence between tracks";
    if (keyMs >= 20)
        missed << "key to sound";
    if (tracks.streams != 1)
        missed << "streams";
    if (openWorst < 0 || openWorst >= 100)
        missed << "open";
    std::printf(
        "figures: cpu ratio %.2f, X held %.2f, pause %.1f ms, between tracks %.1f ms, key to sound %.1f ms, streams "
        "%d: %s\n",
        cpuRatio, heldRatio, pauseMs, tracks.gapMs, keyMs, tracks.streams,
        missed.isEmpty() ? "every target met" : qPrintable("missed: " + missed.join(", ")));
    return missed.isEmpty() ? 0 : 1;
}
