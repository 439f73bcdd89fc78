#pragma once
// Opening files that a user or another program put in our way: a skin, the
// registry file, an MP3 file. Only regular files are opened (symbolic links
// followed), without waiting, so a named pipe, a device or a folder can
// neither block the program nor feed it without end; reading stops at a cap.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace tw {

// What identifies one version of a file: a replaced or rewritten file has
// another stamp.
struct FileStamp {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp &) const = default;
};

// The stamp of the file at path now (symbolic links followed); nothing when
// it does not exist or cannot be looked at.
std::optional<FileStamp> fileStamp(const QString &path);

// Opens a regular file with the given open(2) access flags (O_RDONLY or
// O_RDWR; close-on-exec, no controlling terminal and non-blocking are
// added). Answers the descriptor, or -1 with errno set: EISDIR for a
// folder, EINVAL for anything else that is no regular file.
int openRegularFile(const QString &path, int accessFlags, FileStamp *stamp = nullptr);
// Why openRegularFile refused a file, from its errno, in words for a log line.
QString whyNotOpened(int error);

struct FileContents {
    enum Status { Ok, Missing, NotAFile, TooBig, Unreadable };
    Status status = Missing;
    QByteArray bytes; // the whole file when Ok
    FileStamp stamp;  // of the file that was read, when Ok
    int error = 0;    // errno when not Ok and not TooBig
};

// Why the file was not read, in words for a log line; empty when it was.
QString notReadBecause(const FileContents &file);

// The whole of a regular file of at most maxBytes.
FileContents readRegularFile(const QString &path, std::int64_t maxBytes);

} // namespace tw
