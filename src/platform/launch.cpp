#include "platform/launch.h"

#include "platform/paths.h"

#include <QStandardPaths>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char **environ;

namespace tw {

bool launchDetached(const QString &program, const QList<QByteArray> &args)
{
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return false;

    // Everything the child needs is prepared here: between fork and exec
    // only async-signal-safe calls are allowed, and other threads run on.
    const QByteArray path = nativePath(found);
    std::vector<char *> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char *>(path.constData()));
    for (const QByteArray &a : args)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);

    // Forked twice, so that the program belongs to init and never waits
    // on us as a zombie.
    const pid_t middle = ::fork();
    if (middle < 0)
        return false;
    if (middle == 0) {
        ::setsid();
        const pid_t child = ::fork();
        if (child == 0) {
            ::execve(argv[0], argv.data(), environ);
            ::_exit(127);
        }
        ::_exit(child < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace tw
