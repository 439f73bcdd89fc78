#include "platform/drivetype.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tw;

TEST(DriveType, ThisMachinesMounts)
{
    EXPECT_EQ(DriveType("/no/such/folder"), DriveNoRoot);
    EXPECT_EQ(DriveType(""), DriveNoRoot);
    EXPECT_EQ(DriveType("\\\\server\\share"), DriveNoRoot); // a Windows network path is no path here
    if (QDir("/dev/shm").exists()) {
        QTemporaryDir ram("/dev/shm/tw-drivetype-XXXXXX");
        ASSERT_TRUE(ram.isValid());
        EXPECT_EQ(DriveType(ram.path()), DriveRamDisk);
    }
    const int root = DriveType("/");
    EXPECT_TRUE(root == DriveFixed || root == DriveRemovable) << root;
}

TEST(DriveType, DeviceOfFollowsThePath)
{
    QTemporaryDir dir;
    EXPECT_NE(deviceOf(dir.path()), dev_t(0));
    EXPECT_EQ(deviceOf(dir.path()), deviceOf(dir.filePath(".")));
    EXPECT_EQ(deviceOf("/no/such/folder"), dev_t(0));
}
