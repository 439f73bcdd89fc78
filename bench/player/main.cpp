// bench_player: run under scripts/test-env (a PulseAudio server with the
// null sink tw_null as default sink).
//
//  1. CPU seconds to play a 60 s, 128 kbit/s file at rate 1.0 into the sink:
//     the player's engine in this process against `mpg123 -o pulse`.
//     Target: ratio at most 1.1.
//  2. Delay from Pause() to silence at the sink's monitor. Target: < 50 ms.
//  3. Time setFileName takes for a 10-minute file, whose length the player
//     scans behind the call. Target: < 100 ms.
#include "platform/mediaplayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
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

bool makeTone(const QString &dir, const QString &mp3, double seconds)
{
    const QString wav = dir + "/tone.wav";
    return run("sox", {"-D", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", QString::number(seconds), "sine",
                       "440", "vol", "0.5"})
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
// recorded frame can be put on the wall clock.
struct Recorder {
    QProcess proc;
    QByteArray data;
    struct Mark {
        double wall;
        int64_t frames;
    };
    std::vector<Mark> marks;

    int64_t frames() const { return data.size() / 4; }
    float at(int64_t f) const { return reinterpret_cast<const int16_t *>(data.constData())[2 * f] / 32768.0f; }
    void poll(const QElapsedTimer &clock)
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        data += proc.readAllStandardOutput();
        marks.push_back({clock.nsecsElapsed() / 1e9, frames()});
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
};

std::vector<double> pauseDelays(const QString &mp3, const QString &sink, int rounds)
{
    std::vector<double> delays;
    Recorder rec;
    rec.proc.start("parec", {"-d", sink + ".monitor", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                             "--latency-msec=5"});
    if (!rec.proc.waitForStarted(5000))
        return delays;
    QElapsedTimer clock;
    clock.start();
    auto pumpFor = [&](double seconds) {
        const double until = clock.nsecsElapsed() / 1e9 + seconds;
        while (clock.nsecsElapsed() / 1e9 < until) {
            rec.poll(clock);
            QThread::usleep(500);
        }
    };
    // An idle null sink renders up to two seconds ahead: let it settle on the
    // recorder's small latency first.
    pumpFor(2.2);

    tw::MediaPlayer player;
    bool ready = false;
    QObject::connect(&player, &tw::MediaPlayer::NewStream, [&] { ready = true; });
    player.setFileName(mp3);
    while (!ready)
        pumpFor(0.01);
    for (int i = 0; i < rounds; ++i) {
        player.Play();
        pumpFor(0.7);
        const int64_t playing = rec.frames();
        const double pausedAt = clock.nsecsElapsed() / 1e9;
        player.Pause();
        pumpFor(0.3);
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
    rec.proc.kill();
    rec.proc.waitForFinished(2000);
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
    std::printf("cpu playing 60 s at rate 1.0: tunewell %.3f s (%.1f s wall), mpg123 -o pulse %.3f s (%.1f s wall)\n",
                ours, ourWall, theirs, theirWall);
    std::printf("cpu ratio: %.2f (target <= 1.10)\n", ours / theirs);

    std::vector<double> delays = pauseDelays(mp3, sink, 7);
    if (delays.empty()) {
        std::fprintf(stderr, "bench_player: no pause delay measured\n");
        return 1;
    }
    std::sort(delays.begin(), delays.end());
    std::printf("pause to silence: median %.1f ms, worst %.1f ms over %zu pauses (target < 50 ms)\n",
                delays[delays.size() / 2], delays.back(), delays.size());

    const double open = openMs(dir.path(), mp3);
    if (open < 0) {
        std::fprintf(stderr, "bench_player: could not write the ten-minute file\n");
        return 1;
    }
    std::printf("setFileName of a ten-minute file: worst %.1f ms of 5 (target < 100 ms)\n", open);
    return 0;
}
