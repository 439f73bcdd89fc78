// bench_peers: run under scripts/test-env (X server, null sink tw_null);
// the peers come from scripts/install-bench-deps.
//
// The whole program playing a 128 kbit/s file into the null sink for a
// minute, against other players doing the same: `mpg123 -o pulse`,
// `audacious -H` and Qmmp where installed. For each: CPU seconds, context
// switches per second and peak resident memory, measured by the kernel for
// the process (wait4). Rounds are interleaved (each program once a round).
// Targets: Tunewell's CPU, window and start-up included, at most twice that
// of mpg123, which has neither (median of the rounds' ratios), and its
// resident memory within 100 MB.
// TW_BENCH_SECONDS (default 60) and TW_BENCH_ROUNDS (default 5) shorten it.
#include "common/pairs.h"
#include "support/mp3gen.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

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
};

struct Peer {
    std::string name;
    std::vector<std::string> argv;
};

// Runs argv for seconds, then asks it to end; the kernel's account of it.
Usage runFor(const std::vector<std::string> &args, double seconds)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    Usage u;
    // The peers' chatter would bury the figures.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return u;
    QThread::msleep(static_cast<unsigned long>(seconds * 1000));
    ::kill(pid, SIGTERM);
    int status = 0;
    rusage r{};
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
    for (int r = 0; r < rounds; ++r) {
        for (const Peer &p : peers)
            seen[p.name].push_back(runFor(p.argv, seconds));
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
    bool ok = tw::bench::reportValue("tunewell resident memory", "MB", ourRss, 100);
    ok = tw::bench::report("cpu, tunewell vs mpg123 -o pulse", "s", cpu, 2.0) && ok;
    return tw::bench::verdict(ok);
}
