#pragma once
// What kind of medium holds a path, with the Windows drive-type numbers.
#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace tw {

enum DriveKind {
    DriveUnknown = 0,   // cannot tell
    DriveNoRoot = 1,    // the path does not exist
    DriveRemovable = 2, // USB sticks, card readers
    DriveFixed = 3,     // every local disk file system
    DriveRemote = 4,    // nfs, smb, sshfs, 9p and the like
    DriveCdRom = 5,     // iso9660, udf
    DriveRamDisk = 6,   // tmpfs, ramfs
};

// Answers for the file system that holds path.
int DriveType(const QString &path);

// What DriveType learns about the file system of an existing path.
struct FileSystemFacts {
    unsigned long magic = 0; // statfs's f_type
    QByteArray mountType;    // the mount's type in mountinfo: "fuse.sshfs", "fuseblk"
    bool onBlockDevice = false;
    bool removable = false; // that block device says it is removable
};

// The drive type those facts stand for.
int DriveTypeOf(const FileSystemFacts &fs);

// The device of the file system that holds path; 0 when the path is gone.
// The lost-drive test compares it with the device seen at the scan, so an
// ejected disc whose empty mount point is left behind still counts as gone.
dev_t deviceOf(const QString &path);

} // namespace tw
