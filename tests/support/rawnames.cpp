/*
 * Works on raw byte paths with POSIX calls, so names not valid in the local encoding reach the
 * disk as given.
 */
#include "support/rawnames.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw::test {

bool writeFileBytes(const QString &root, const QByteArray &rel, const QByteArray &content)
{
    QByteArray at = QFile::encodeName(root);
    const QList<QByteArray> parts = rel.split('/');
    // Every part but the last is a folder: for "a/b/t.mp3" root/a and root/a/b are made, and an
    // existing one is accepted.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        at += '/' + parts[i];
        if (::mkdir(at.constData(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    const int fd = ::open((at + '/' + parts.last()).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as failure; the descriptor is closed either way.
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    return ::close(fd) == 0 && written;
}

void removeContents(const QString &root)
{
    const QByteArray top = QFile::encodeName(root);
    ::nftw(
        top.constData(),
        [](const char *path, const struct stat *, int, FTW *ftw) {
            // FTW_DEPTH visits a folder's entries before the folder, so each folder is empty when
            // removed; level 0 is root itself, and FTW_PHYS removes links instead of following
            // them.
            if (ftw->level > 0)
                ::remove(path);
            return 0;
        },
        64, FTW_DEPTH | FTW_PHYS);
}

} // namespace tw::test
