// bench_peers: run under scripts/test-env (X server, null sink tw_null);
// the peers come from scripts/install-bench-deps.
//
// The whole program playing a 128 kbit/s file into the null sink for a
// minute, against other players doing the same: `mpg123 -o pulse`,
// `audacious -H` and Qmmp where installed. For each: CPU seconds, context
// switches per second and peak resident memory, measured by the kernel for
// the process and whatever it started and waited for (wait4): the whole
// program. Rounds are interleaved (each program once a round). Each run
// has a home, configuration, cache and temporary folder of its own inside
// the benchmark's folder, so that no player writes to the real home or
// meets another's socket; the sink's monitor is recorded meanwhile. A run
// fails the benchmark when its player ends before it is asked to or
// makes no sound.
// Targets: Tunewell's CPU, window and start-up included, at most twice that
// of mpg123, which has neither (median of the rounds' ratios), and its
// resident memory within 100 MB.
// TW_BENCH_SECONDS (default 60) and TW_BENCH_ROUNDS (default 5) shorten it.
#include "common/pairs.h"
#include "support/mp3gen.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

struct Usage {
    double cpu = -1;     // seconds, user and system
    double switches = 0; // per second of the run
    double rssMb = 0;    // peak resident memory
    bool endedEarly = false;
    bool sounded = false;
};

struct Peer {
    std::string name;
    std::vector<std::string> argv;
};

// Whether the recording holds a sample louder than the quiet floor.
bool heard(const QString &raw)
{
    QFile f(raw);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray d = f.readAll();
    for (qsizetype i = 0; i + 1 < d.size(); i += 2) {
        const auto s = static_cast<int16_t>(static_cast<uint8_t>(d[i]) | (static_cast<uint8_t>(d[i + 1]) << 8));
        if (std::abs(s) > 600)
            return true;
    }
    return false;
}

// The environment of one run: the test environment's, with a home and the
// folders under it of the run's own.
std::vector<std::string> privateEnvironment(const QString &home)
{
    for (const char *sub : {"config", "data", "cache", "tmp"})
        QDir().mkpath(home + "/" + sub);
    const std::map<std::string, std::string> own = {
        {"HOME", home.toStdString()},
        {"XDG_CONFIG_HOME", (home + "/config").toStdString()},
        {"XDG_DATA_HOME", (home + "/data").toStdString()},
        {"XDG_CACHE_HOME", (home + "/cache").toStdString()},
        {"TMPDIR", (home + "/tmp").toStdString()},
    };
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string kv = *e;
        if (!own.count(kv.substr(0, kv.find('='))))
            env.push_back(kv);
    }
    for (const auto &[k, v] : own)
        env.push_back(k + "=" + v);
    // The sound server's socket, found as before although HOME moved.
    if (const QByteArray run = qgetenv("XDG_RUNTIME_DIR");
        !run.isEmpty() && qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        env.push_back("PULSE_SERVER=unix:" + run.toStdString() + "/pulse/native");
    return env;
}

// Runs argv for seconds, then asks it to end; the kernel's account of it.
Usage runFor(const std::vector<std::string> &args, double seconds, const QString &home)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = privateEnvironment(home);
    std::vector<char *> envp;
    for (std::string &e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    Usage u;
    QProcess recorder;
    const QString raw = home + "/monitor.raw";
    recorder.setStandardOutputFile(raw);
    recorder.start("parec", {"-d", qEnvironmentVariable("TUNEWELL_TEST_SINK") + ".monitor", "--raw", "--format=s16le",
                             "--rate=44100", "--channels=2"});
    recorder.waitForStarted(5000);
    // The peers' chatter would bury the figures.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return u;
    int status = 0;
    rusage r{};
    QElapsedTimer ran;
    ran.start();
    while (ran.elapsed() < seconds * 1000) {
        if (wait4(pid, &status, WNOHANG, &r) == pid) {
            u.endedEarly = true;
            break;
        }
        QThread::msleep(100);
    }
    recorder.terminate();
    recorder.waitForFinished(5000);
    u.sounded = heard(raw);
    QFile::remove(raw);
    if (u.endedEarly) {
        u.cpu = r.ru_utime.tv_sec + r.ru_utime.tv_usec / 1e6 + r.ru_stime.tv_sec + r.ru_stime.tv_usec / 1e6;
        return u;
    }
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (wait4(pid, &status, WNOHANG, &r) == pid)
            break;
        if (i == 99) {
            ::kill(pid, SIGKILL);
            wait4(pid, &status, 0, &r);
        }
        QThread::msleep(100);
    }
    u.cpu = r.ru_utime.tv_sec + r.ru_utime.tv_usec / 1e6 + r.ru_stime.tv_sec + r.ru_stime.tv_usec / 1e6;
    u.switches = (r.ru_nvcsw + r.ru_nivcsw) / seconds;
    u.rssMb = r.ru_maxrss / 1024.0;
    return u;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("TUNEWELL_TEST_SINK") || qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_peers: run it under scripts/test-env (X server and null sink)\n");
        return 2;
    }
    const double seconds =
        qEnvironmentVariableIntValue("TW_BENCH_SECONDS") > 0 ? qEnvironmentVariableIntValue("TW_BENCH_SECONDS") : 60;
    const int rounds =
        qEnvironmentVariableIntValue("TW_BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("TW_BENCH_ROUNDS") : 5;
    QTemporaryDir tmp;
    const QString album = tmp.filePath("album");
    QDir().mkpath(album);
    const QString mp3 = album + "/minute.mp3";
    if (!tw::test::makeTone(mp3, tw::test::cbr128(seconds + 5))) {
        std::fprintf(stderr, "bench_peers: sox or lame failed\n");
        return 1;
    }
    const std::string file = mp3.toStdString();
    std::vector<Peer> peers = {
        {"tunewell", {TW_TUNEWELL_EXE, album.toStdString()}},
        {"mpg123 -o pulse", {"mpg123", "-q", "-o", "pulse", file}},
    };
    if (!QStandardPaths::findExecutable("audacious").isEmpty())
        peers.push_back({"audacious -H", {"audacious", "-H", file}});
    if (!QStandardPaths::findExecutable("qmmp").isEmpty())
        peers.push_back({"qmmp", {"qmmp", file}});

    std::map<std::string, std::vector<Usage>> seen;
    tw::bench::Ratios cpu;
    bool allPlayed = true;
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t i = 0; i < peers.size(); ++i) {
            const Peer &p = peers[i];
            const QString home = tmp.filePath(QStringLiteral("home-%1-%2").arg(i).arg(r));
            const Usage u = runFor(p.argv, seconds, home);
            if (u.endedEarly || !u.sounded) {
                std::printf("%s, round %d: %s\n", p.name.c_str(), r + 1,
                            u.endedEarly ? "ended before it was asked to" : "made no sound");
                allPlayed = false;
            }
            seen[p.name].push_back(u);
        }
        const double ours = seen["tunewell"].back().cpu, theirs = seen["mpg123 -o pulse"].back().cpu;
        if (ours >= 0 && theirs > 0) {
            cpu.a.push_back(ours);
            cpu.b.push_back(theirs);
            cpu.ratio.push_back(ours / theirs);
        }
    }

    using tw::bench::Ratios;
    std::vector<double> ourRss;
    for (const Peer &p : peers) {
        std::vector<double> c, s, m;
        for (const Usage &u : seen[p.name]) {
            if (u.cpu < 0)
                continue;
            c.push_back(u.cpu);
            s.push_back(u.switches);
            m.push_back(u.rssMb);
        }
        if (p.name == "tunewell")
            ourRss = m;
        if (c.empty()) {
            std::printf("%-16s did not run\n", p.name.c_str());
            continue;
        }
        std::printf("%-16s cpu %6.2f s  context switches %7.1f /s  resident %6.1f MB  (medians of %zu x %.0f s)\n",
                    p.name.c_str(), Ratios::medianOf(c), Ratios::medianOf(s), Ratios::medianOf(m), c.size(), seconds);
    }
    bool ok = allPlayed;
    if (!allPlayed)
        std::printf("every player playing the whole time: MISSED\n");
    ok = tw::bench::reportValue("tunewell resident memory", "MB", ourRss, 100) && ok;
    ok = tw::bench::report("cpu, tunewell vs mpg123 -o pulse", "s", cpu, 2.0) && ok;
    return tw::bench::verdict(ok);
}
