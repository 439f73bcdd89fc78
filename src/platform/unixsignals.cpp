#include "platform/unixsignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tw {
namespace {

constexpr int kShutdownSignals[] = {SIGTERM, SIGINT, SIGHUP};
// How long the event loop has to take a signal before it ends the program.
constexpr unsigned kGraceSeconds = 5;

// Shared with the handlers, so only lock-free scalars.
volatile sig_atomic_t g_orderly = 0; // the orderly shutdown may run
volatile sig_atomic_t g_pending = 0; // a signal handed to the loop, not yet taken
volatile sig_atomic_t g_writeEnd = -1;
int g_pipe[2] = {-1, -1};

// Ends the process the way the signal does when nobody handles it. Inside
// the signal's own handler it is blocked, so it strikes on the return.
void endBy(int sig)
{
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void onSignal(int sig)
{
    // Only async-signal-safe work here.
    const int fd = g_writeEnd;
    if (!g_orderly || fd < 0 || g_pending) {
        endBy(sig);
        return;
    }
    g_pending = sig;
    const char byte = static_cast<char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    ::alarm(kGraceSeconds);
}

void onAlarm(int)
{
    if (const int sig = g_pending)
        endBy(sig);
}

void handle(int sig, void (*handler)(int))
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, nullptr);
}

} // namespace

void installShutdownSignals()
{
    handle(SIGALRM, onAlarm);
    sigset_t wanted;
    sigemptyset(&wanted);
    sigaddset(&wanted, SIGALRM);
    for (int sig : kShutdownSignals) {
        handle(sig, onSignal);
        sigaddset(&wanted, sig);
    }
    // A parent may hand the player a mask that blocks them.
    ::pthread_sigmask(SIG_UNBLOCK, &wanted, nullptr);
}

void acceptOrderlyShutdown() { g_orderly = 1; }

UnixSignals::UnixSignals(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &UnixSignals::readPending);
    g_writeEnd = g_pipe[1];
    installShutdownSignals(); // in case main has not
}

UnixSignals::~UnixSignals()
{
    g_writeEnd = -1;
    g_orderly = 0;
    for (int sig : kShutdownSignals)
        ::signal(sig, SIG_DFL);
    for (int &fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void UnixSignals::readPending()
{
    char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1) {
        ::alarm(0);
        g_pending = 0;
        emit terminateRequested(byte);
    }
}

} // namespace tw
