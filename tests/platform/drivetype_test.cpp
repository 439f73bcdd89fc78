/*
 * Checks how a path is classed into the Drive constants. It covers live paths on this machine
 * (missing, empty, a RAM mount, the root) and deviceOf, which identifies the device holding a
 * path. DriveTypeOf is checked on its own against a table of FileSystemFacts, so the decision
 * rules are tested without needing such mounts.
 */
#include "platform/drivetype.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tw;

TEST(DriveType, ThisMachinesMounts)
{
    // Paths that do not exist, including the empty one and a Windows network path, give
    // DriveNoRoot rather than DriveUnknown.
    EXPECT_EQ(DriveType("/no/such/folder"), DriveNoRoot);
    EXPECT_EQ(DriveType(""), DriveNoRoot);
    EXPECT_EQ(DriveType("\\\\server\\share"), DriveNoRoot); // a Windows network path is no path here
    // The RAM-disk check runs only where /dev/shm exists.
    if (QDir("/dev/shm").exists()) {
        QTemporaryDir ram("/dev/shm/tw-drivetype-XXXXXX");
        ASSERT_TRUE(ram.isValid());
        EXPECT_EQ(DriveType(ram.path()), DriveRamDisk);
    }
    // The root may be either a fixed or a removable disk, depending on the machine running the
    // test.
    const int root = DriveType("/");
    EXPECT_TRUE(root == DriveFixed || root == DriveRemovable) << root;
}

TEST(DriveType, DeviceOfFollowsThePath)
{
    QTemporaryDir dir;
    // Any existing path gives a non-zero device, and the same one through "."; a missing path
    // gives 0.
    EXPECT_NE(deviceOf(dir.path()), dev_t(0));
    EXPECT_EQ(deviceOf(dir.path()), deviceOf(dir.filePath(".")));
    EXPECT_EQ(deviceOf("/no/such/folder"), dev_t(0));
}

TEST(DriveType, FileSystemTable)
{
    // The options dialog opens only on a fixed disk: every local disk file
    // system answers 3, removable, network, optical and RAM disks do not.
    const struct {
        const char *what;
        // FileSystemFacts holds the file-system number and type name, then two flags set per row.
        FileSystemFacts fs;
        int expected;
    } rows[] = {
        {"ext4", {0xEF53, "ext4", true, false}, DriveFixed},
        {"ext4 on a USB stick", {0xEF53, "ext4", true, true}, DriveRemovable},
        {"xfs", {0x58465342, "xfs", true, false}, DriveFixed},
        {"btrfs (anonymous device, disk found)", {0x9123683E, "btrfs", true, false}, DriveFixed},
        {"btrfs (no device found)", {0x9123683E, "btrfs", false, false}, DriveFixed},
        {"f2fs", {0xF2F52010, "f2fs", true, false}, DriveFixed},
        {"zfs", {0x2FC12FC1, "zfs", false, false}, DriveFixed},
        {"bcachefs", {0xCA451A4E, "bcachefs", false, false}, DriveFixed},
        {"overlay", {0x794C7630, "overlay", false, false}, DriveFixed},
        {"squashfs", {0x73717368, "squashfs", true, false}, DriveFixed},
        {"ecryptfs home", {0xF15F, "ecryptfs", false, false}, DriveFixed},
        {"vfat on a card reader", {0x4D44, "vfat", true, true}, DriveRemovable},
        {"exfat inside the machine", {0x2011BAB0, "exfat", true, false}, DriveFixed},
        {"ntfs-3g", {0x65735546, "fuseblk", true, false}, DriveFixed},
        {"an unknown disk file system", {0x12345678, "newfs", true, false}, DriveFixed},
        {"tmpfs", {0x01021994, "tmpfs", false, false}, DriveRamDisk},
        {"ramfs", {0x858458F6, "ramfs", false, false}, DriveRamDisk},
        {"iso9660", {0x9660, "iso9660", true, true}, DriveCdRom},
        {"udf", {0x15013346, "udf", true, true}, DriveCdRom},
        {"nfs", {0x6969, "nfs4", false, false}, DriveRemote},
        {"cifs", {0xFF534D42, "cifs", false, false}, DriveRemote},
        {"smb2", {0xFE534D42, "smb3", false, false}, DriveRemote},
        {"9p", {0x01021997, "9p", false, false}, DriveRemote},
        {"sshfs", {0x65735546, "fuse.sshfs", false, false}, DriveRemote},
        {"rclone", {0x65735546, "fuse.rclone", false, false}, DriveRemote},
        {"gvfs", {0x65735546, "fuse.gvfsd-fuse", false, false}, DriveRemote},
        {"proc: cannot tell", {0x9FA0, "proc", false, false}, DriveUnknown},
        {"nothing known", {0, "", false, false}, DriveUnknown},
    };
    for (const auto &r : rows)
        EXPECT_EQ(DriveTypeOf(r.fs), r.expected) << r.what;
}
