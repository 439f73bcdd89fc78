#include "support/crashtrace.h"

#include <csignal>
#include <execinfo.h>
#include <initializer_list>
#include <unistd.h>

namespace tw::test {
namespace {

void onCrash(int sig)
{
    // Only async-signal-safe calls: write and backtrace_symbols_fd.
    static const char head[] = "\n*** crashed; stack:\n";
    [[maybe_unused]] const auto n = ::write(STDERR_FILENO, head, sizeof head - 1);
    void *frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

} // namespace

void printStackOnCrash()
{
    static const bool once = [] {
        void *warm[1];
        backtrace(warm, 1); // loads libgcc now, not inside the handler
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            std::signal(sig, onCrash);
        return true;
    }();
    (void)once;
}

} // namespace tw::test
