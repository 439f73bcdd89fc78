#include "platform/drivetype.h"

#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace tw {
namespace {

// File-system magic numbers (linux/magic.h and the file systems' own).
constexpr unsigned long kFuse = 0x65735546;

// Local disk file systems a program may be run from.
constexpr unsigned long kLocalDisk[] = {
    0xEF53,                                     // ext2, ext3, ext4
    0x58465342,                                 // xfs
    0x9123683E,                                 // btrfs
    0xF2F52010,                                 // f2fs
    0x2FC12FC1,                                 // zfs
    0xCA451A4E,                                 // bcachefs
    0x794C7630,                                 // overlay (containers, live systems)
    0x3153464A,                                 // jfs
    0x52654973,                                 // reiserfs
    0x3434,                                     // nilfs2
    0x4244,                                     // hfs
    0x482B,                                     // hfsplus
    0x4D44,                                     // vfat, msdos
    0x2011BAB0,                                 // exfat
    0x5346544E,                                 // ntfs
    0x7366746E,                                 // ntfs3
    0x73717368,                                 // squashfs (snaps, live images)
    0xE0F5E1E2,                                 // erofs
    0x28CD3D45,                                 // cramfs
    0xF15F,                                     // ecryptfs (an encrypted home folder)
    0x00011954,                                 // ufs
    0x7461636F,                                 // ocfs2
    0x01161970,                                 // gfs2
    0x137F,     0x138F, 0x2468, 0x2478, 0x4D5A, // minix
};
constexpr unsigned long kNetwork[] = {
    0x6969,     // nfs
    0x517B,     // smb
    0xFF534D42, // cifs
    0xFE534D42, // smb2
    0x01021997, // 9p
    0x5346414F, // afs
    0x6B414653, // kafs
    0x00C36400, // ceph
    0x73757245, // coda
    0x564C,     // ncp
    0x0BD00BD0, // lustre
    0x20030528, // orangefs
    0x47504653, // gpfs
};
constexpr unsigned long kOptical[] = {0x9660 /* iso9660 */, 0x15013346 /* udf */};
constexpr unsigned long kRam[] = {0x01021994 /* tmpfs */, 0x858458F6 /* ramfs */};

// FUSE file systems that reach over the network, by their mount type.
const char *const kNetworkFuse[] = {"sshfs", "smb", "nfs", "davfs", "rclone", "s3fs", "gvfsd", "gcsfuse", "curlftpfs"};

template <std::size_t N> bool among(unsigned long magic, const unsigned long (&table)[N])
{
    for (unsigned long m : table)
        if (m == magic)
            return true;
    return false;
}

struct Mount {
    QByteArray type;   // "ext4", "fuse.sshfs"
    QByteArray source; // "/dev/sdb1"
};

// The mount that holds a device, from mountinfo.
Mount mountOf(dev_t dev)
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
        if (dash > 0 && dash + 2 < fields.size())
            return {fields[dash + 1], fields[dash + 2]};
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

// The block device under a file system: its own device number, or for
// file systems with anonymous device numbers (btrfs, bcachefs) the device
// the mount names as its source.
std::optional<dev_t> blockDeviceOf(dev_t dev, const Mount &mount)
{
    if (major(dev) != 0)
        return dev;
    if (!mount.source.startsWith("/dev/"))
        return std::nullopt;
    struct stat st {};
    if (::stat(mount.source.constData(), &st) != 0 || !S_ISBLK(st.st_mode))
        return std::nullopt;
    return st.st_rdev;
}

} // namespace

int DriveTypeOf(const FileSystemFacts &fs)
{
    if (among(fs.magic, kRam))
        return DriveRamDisk;
    if (among(fs.magic, kOptical))
        return DriveCdRom;
    if (among(fs.magic, kNetwork))
        return DriveRemote;
    if (fs.magic == kFuse) {
        for (const char *net : kNetworkFuse)
            if (fs.mountType.contains(net))
                return DriveRemote;
    }
    if (fs.onBlockDevice && fs.removable)
        return DriveRemovable;
    // A known local file system, FUSE that is not network, or any file
    // system on a disk; virtual file systems we do not know cannot tell.
    if (among(fs.magic, kLocalDisk) || fs.magic == kFuse || fs.onBlockDevice)
        return DriveFixed;
    return DriveUnknown;
}

int DriveType(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(nativePath(path).constData(), &st) != 0)
        return DriveNoRoot;
    struct statfs sfs {};
    if (::statfs(nativePath(path).constData(), &sfs) != 0)
        return DriveUnknown;
    FileSystemFacts fs;
    fs.magic = static_cast<unsigned long>(sfs.f_type);
    const Mount mount = mountOf(st.st_dev);
    fs.mountType = mount.type;
    if (const auto block = blockDeviceOf(st.st_dev, mount)) {
        fs.onBlockDevice = true;
        fs.removable = isRemovableBlockDevice(*block);
    }
    return DriveTypeOf(fs);
}

dev_t deviceOf(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(nativePath(path).constData(), &st) != 0)
        return 0;
    return st.st_dev;
}

} // namespace tw
