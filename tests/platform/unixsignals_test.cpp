// Shutdown signals, each case in a child process of its own: at once before
// the orderly shutdown may run, through the event loop after, and at once
// after all when the loop cannot take them.
#include "platform/unixsignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace tw;

namespace {

enum class Stage { BeforeTheLoop, LoopRunning, LoopStuck };

constexpr int kOrderlyExit = 42;

// The child: signals caught from its first line, then blocked (in the
// stages where the loop cannot run) or idle in the loop, telling the parent
// through ready when it has got there.
[[noreturn]] void child(Stage stage, int ready)
{
    installShutdownSignals();
    int argc = 1;
    char name[] = "unixsignals_child";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    UnixSignals shutdownSignals;
    QObject::connect(&shutdownSignals, &UnixSignals::terminateRequested, &app,
                     [] { QCoreApplication::exit(kOrderlyExit); });
    const auto tellAndBlock = [ready] {
        [[maybe_unused]] const ssize_t n = ::write(ready, "r", 1);
        for (;;)
            ::pause(); // a call that never returns, as a stuck start-up step
    };
    if (stage == Stage::BeforeTheLoop)
        tellAndBlock();
    acceptOrderlyShutdown();
    QTimer::singleShot(0, &app, [&] {
        if (stage == Stage::LoopStuck)
            tellAndBlock();
        [[maybe_unused]] const ssize_t n = ::write(ready, "r", 1);
    });
    ::_exit(app.exec());
}

struct Ending {
    bool ended = false;
    int status = 0;
    double seconds = 0;
};

// Starts the child, sends sig once it is ready and waits (generously) for it to end.
Ending signalChild(Stage stage, int sig)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        child(stage, ready[1]);
    }
    ::close(ready[1]);
    char byte;
    const bool gotThere = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    Ending e;
    if (gotThere) {
        QElapsedTimer clock;
        clock.start();
        ::kill(pid, sig);
        while (clock.elapsed() < 60000) {
            if (::waitpid(pid, &e.status, WNOHANG) == pid) {
                e.ended = true;
                e.seconds = clock.elapsed() / 1000.0;
                return e;
            }
            QThread::msleep(10);
        }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return e;
}

} // namespace

TEST(ShutdownSignals, EndAtOnceBeforeTheOrderlyShutdownMayRun)
{
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        const Ending e = signalChild(Stage::BeforeTheLoop, sig);
        ASSERT_TRUE(e.ended);
        EXPECT_TRUE(WIFSIGNALED(e.status) && WTERMSIG(e.status) == sig);
    }
}

TEST(ShutdownSignals, RunTheOrderlyShutdownThroughTheLoop)
{
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        const Ending e = signalChild(Stage::LoopRunning, sig);
        ASSERT_TRUE(e.ended);
        EXPECT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == kOrderlyExit);
    }
}

TEST(ShutdownSignals, EndTheProgramWhenTheLoopCannotTakeThem)
{
    const Ending e = signalChild(Stage::LoopStuck, SIGTERM);
    ASSERT_TRUE(e.ended) << "a stuck program ignored SIGTERM";
    EXPECT_TRUE(WIFSIGNALED(e.status) && WTERMSIG(e.status) == SIGTERM);
}
