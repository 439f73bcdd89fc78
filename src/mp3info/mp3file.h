#pragma once
// One open MP3 file, read and written at byte offsets (0-based).
#include <QString>
#include <cstdint>

namespace tw {

class Mp3File {
public:
    enum Mode { ReadOnly, ReadWrite };

    // Opens only regular files (symbolic links followed): a folder, a device
    // or a pipe is never opened, so nothing can block or read endlessly.
    Mp3File(const QString &path, Mode mode);
    ~Mp3File();
    Mp3File(const Mp3File &) = delete;
    Mp3File &operator=(const Mp3File &) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // errno of the failed open, or of the last failed read or write.
    int error() const { return error_; }
    // Length when opened, kept up to date by write and truncate.
    int64_t size() const { return size_; }

    // Reads up to n bytes at offset; answers the count read (short at the end
    // of the file or on an error).
    int64_t readAt(int64_t offset, void *buf, int64_t n);
    // Writes all n bytes at offset; false on a short write or an error.
    bool writeAt(int64_t offset, const void *buf, int64_t n);
    bool truncate(int64_t length);
    // Flushes to the disk, where a full disk may only now show.
    bool sync();

private:
    int fd_ = -1;
    int error_ = 0;
    int64_t size_ = 0;
};

// True when path names an existing regular file (symbolic links followed).
bool isRegularFile(const QString &path);
// Length of a regular file in bytes; 0 when it is missing or no file.
int64_t regularFileLength(const QString &path);

} // namespace tw
