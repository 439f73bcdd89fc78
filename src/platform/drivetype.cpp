#include "platform/drivetype.h"

#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace tw {
namespace {

// File-system magic numbers (linux/magic.h and the file systems' own).
constexpr unsigned long kTmpfs = 0x01021994, kRamfs = 0x858458f6;
constexpr unsigned long kIso9660 = 0x9660, kUdf = 0x15013346;
constexpr unsigned long kNfs = 0x6969, kSmb = 0x517B, kCifs = 0xFF534D42, kSmb2 = 0xFE534D42,
                        kNinep = 0x01021997, kAfs = 0x5346414F, kCeph = 0x00C36400, kCoda = 0x73757245,
                        kFuse = 0x65735546;

// The fuse type of the mount that holds path, from mountinfo ("fuse.sshfs").
QByteArray fuseTypeOf(dev_t dev)
{
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray want = QByteArray::number(major(dev)) + ':' + QByteArray::number(minor(dev));
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 9 || fields[2] != want)
            continue;
        const int dash = fields.indexOf("-");
        if (dash > 0 && dash + 1 < fields.size())
            return fields[dash + 1];
    }
    return {};
}

bool isRemovableBlockDevice(dev_t dev)
{
    // /sys/dev/block/M:m is the partition or the disk; the flag lives on the disk.
    const QString node = QStringLiteral("/sys/dev/block/%1:%2").arg(major(dev)).arg(minor(dev));
    QString dir = QFileInfo(node).canonicalFilePath();
    for (int up = 0; up < 2 && !dir.isEmpty(); ++up) {
        QFile flag(dir + QStringLiteral("/removable"));
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1";
        dir = QFileInfo(dir).path();
    }
    return false;
}

} // namespace

int DriveType(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(nativePath(path).constData(), &st) != 0)
        return DriveNoRoot;
    struct statfs fs {};
    if (::statfs(nativePath(path).constData(), &fs) != 0)
        return DriveUnknown;
    const auto type = static_cast<unsigned long>(fs.f_type);
    switch (type) {
    case kTmpfs:
    case kRamfs:
        return DriveRamDisk;
    case kIso9660:
    case kUdf:
        return DriveCdRom;
    case kNfs:
    case kSmb:
    case kCifs:
    case kSmb2:
    case kNinep:
    case kAfs:
    case kCeph:
    case kCoda:
        return DriveRemote;
    case kFuse: {
        const QByteArray sub = fuseTypeOf(st.st_dev);
        for (const char *net : {"sshfs", "smb", "nfs", "davfs", "rclone", "s3fs", "gvfsd"})
            if (sub.contains(net))
                return DriveRemote;
        return DriveFixed;
    }
    default:
        break;
    }
    // Local file systems: a real block device may be removable; anonymous
    // devices (overlay, btrfs subvolumes) are taken as fixed disks.
    if (major(st.st_dev) != 0 && isRemovableBlockDevice(st.st_dev))
        return DriveRemovable;
    return DriveFixed;
}

dev_t deviceOf(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(nativePath(path).constData(), &st) != 0)
        return 0;
    return st.st_dev;
}

} // namespace tw
