#pragma once
// File attributes with the Windows bit values, kept the Linux way:
//   read-only  1   the owner has no write permission
//   hidden     2   the name begins with "." or the DOS attributes say hidden
//   system     4   DOS attributes
//   directory 16   the entry is a directory (symbolic links are followed)
//   archive   32   DOS attributes
// The DOS attributes live in the extended attribute "user.DOSATTRIB" as the
// text "0x<hex>", the form Samba and Wine use. On a file system without
// extended attributes hidden, system and archive read as clear and setting
// them fails without harm; the read-only bit works everywhere.
#include <QString>
#include <sys/types.h>

namespace tw {

enum FileAttribute : int {
    AttrReadOnly = 1,
    AttrHidden = 2,
    AttrSystem = 4,
    AttrDirectory = 16,
    AttrArchive = 32,
};

// The attribute bits of a file or folder, or -1 when the path does not exist.
int fileAttributes(const QString &path);

// Only the hidden, system and archive bits of user.DOSATTRIB, for a walk
// that knows the rest already: 0 when the file has none. -1 when they could
// not be read for another reason (errno says why: the file is gone, or it
// may not be read, in which case fileAttributes would read them as clear).
int dosBits(const QByteArray &nativePath);
int dosBits(int fd); // an open file or folder
// The entry name of the open folder dirFd, whose own path is folderPath
// (used where the system cannot look the entry up in the folder).
int dosBits(int dirFd, const char *name, const QByteArray &folderPath);

// Sets read-only, hidden, system and archive to the bits in attrs (the
// directory bit and unknown bits are ignored). Setting read-only removes
// every write permission; clearing it gives the owner write permission back.
// Bits of user.DOSATTRIB that Tunewell does not manage are kept, and the
// attribute is only written when its value changes (a name that begins with
// "." is hidden already and needs no DOS bit). Answers false when the path
// does not exist or any part could not be set; the parts that could be set
// stay set.
bool setFileAttributes(const QString &path, int attrs);

// Makes a file writable by its owner for the lifetime of the object and puts
// its exact permissions back afterwards, so that a read-only file can be
// edited in place without its attributes changing.
class TemporarilyWritable {
public:
    explicit TemporarilyWritable(const QString &path);
    ~TemporarilyWritable();
    TemporarilyWritable(const TemporarilyWritable &) = delete;
    TemporarilyWritable &operator=(const TemporarilyWritable &) = delete;

    // Puts the permissions back now; false when that failed.
    bool restore();

private:
    QByteArray path_;
    mode_t mode_ = 0;
    bool changed_ = false;
};

} // namespace tw
