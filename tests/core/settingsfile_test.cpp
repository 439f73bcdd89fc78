#include "core/settingsfile.h"

#include "platform/fileattr.h"
#include "platform/paths.h"
#include "support/logcapture.h"
#include "support/rawnames.h"
#include "support/mp3gen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tw;

TEST(SettingsFile, NamedAfterTheProgram)
{
    EXPECT_EQ(settingsFilePath("/opt/tw", "tunewell"), "/opt/tw/tunewell.twl");
    EXPECT_EQ(settingsFilePath("/opt/tw/", "player.bin"), "/opt/tw/player.twl");
}

TEST(SettingsFile, ExistenceLeavesOutHiddenFilesAndFolders)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("tunewell.twl");
    ASSERT_TRUE(test::writeFile(plain, "Randomise=True\r\n"));
    EXPECT_TRUE(settingsFileExists(plain));
    EXPECT_FALSE(settingsFileExists(dir.filePath("missing.twl")));

    const QString folder = dir.filePath("folder.twl");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(settingsFileExists(folder));

    // Marked hidden the DOS way (an extended attribute): not used.
    const QString hidden = dir.filePath("hidden.twl");
    ASSERT_TRUE(test::writeFile(hidden, "MiniBar=True"));
    if (setFileAttributes(hidden, AttrHidden)) {
        EXPECT_FALSE(settingsFileExists(hidden));
    }
}

TEST(SettingsFile, FoundAndReadInAFolderWhoseNameIsNotUtf8)
{
    QTemporaryDir dir;
    ASSERT_TRUE(test::writeFileBytes(dir.path(), "player\xff/tunewell.twl", "MiniBar=True\r\n"));
    const QString file = settingsFilePath(fromNativePath(QFile::encodeName(dir.path()) + "/player\xff"), "tunewell");
    EXPECT_TRUE(settingsFileExists(file));
    EXPECT_EQ(readSettingsItems(file), QStringList{"MiniBar=True"});
}

TEST(SettingsFile, ItemsInOrderQuotesAndBlanks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tunewell.twl");
    ASSERT_TRUE(test::writeFile(path, "Wallpaper=True\r\n  \"Randomise=True\",randomise=True\r\n"
                                      "Randomise = True,Wallpaper=True\r\n\x01\xff binary\r\n"));
    const auto items = readSettingsItems(path);
    ASSERT_TRUE(items.has_value());
    EXPECT_EQ(*items, (QStringList{"Wallpaper=True", "Randomise=True", "randomise=True", "Randomise = True",
                                   "Wallpaper=True", QString::fromUtf8("\x01\xff binary")}));
    EXPECT_FALSE(readSettingsItems(dir.filePath("missing.twl")).has_value());
}

// A file far beyond any settings file (sparse, so it costs no disk) is
// refused at once with a line in the log, whatever it ends with; one just
// under the cap is read as usual.
TEST(SettingsFile, AFileBeyondTheCapIsRefusedWithALogLine)
{
    QTemporaryDir dir;
    const struct {
        qint64 size;
        bool read;
    } cases[] = {{kMaxSettingsFileBytes, true}, {kMaxSettingsFileBytes + 1, false}, {8LL << 30, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        const QString path = dir.filePath(QStringLiteral("%1/tunewell.twl").arg(c.size));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray last = "\nMiniBar=True";
        ASSERT_TRUE(f.resize(c.size - last.size()) && f.seek(c.size - last.size()) && f.write(last) == last.size());
        f.close();
        const test::LogCapture log("tunewell.settings");
        const auto items = readSettingsItems(path);
        ASSERT_EQ(items.has_value(), c.read);
        if (c.read) {
            EXPECT_EQ(items->last(), "MiniBar=True");
            EXPECT_TRUE(log.lines().isEmpty()) << log.text().toStdString();
        } else {
            EXPECT_EQ(log.lines().size(), 1) << log.text().toStdString();
            EXPECT_TRUE(log.text().contains(path) && log.text().contains("too large")) << log.text().toStdString();
        }
    }
}

// A settings file that cannot be read is reported (start-up shows "error ").
// Root reads everything, so the check runs as an ordinary user.
TEST(SettingsFile, UnreadableFileHasNoItems)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tunewell.twl");
    ASSERT_TRUE(test::writeFile(path, "Randomise=True"));
    QFile::setPermissions(dir.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(path, QFile::WriteOwner);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        ::_exit(settingsFileExists(path) && !readSettingsItems(path).has_value() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A pipe or a device under the settings file's name: start-up takes it as
// absent and goes on. Opening a pipe for reading would wait for a writer
// for ever and a device may never end, so the reading runs in a child that
// is given a generous while; a hang fails the test instead of holding the
// suite.
TEST(SettingsFile, PipeOrDeviceOfThatNameReadsAsAbsentWithoutHanging)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe/tunewell.twl"), device = dir.filePath("device/tunewell.twl");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("pipe")) && QDir().mkpath(dir.filePath("device")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", device));
    for (const QString &path : {pipe, device}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(!settingsFileExists(path) && !readSettingsItems(path).has_value() ? 0 : 1);
        int status = 0;
        pid_t done = 0;
        QElapsedTimer waited;
        waited.start();
        while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && waited.elapsed() < 20000)
            ::usleep(10000);
        if (done == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        EXPECT_EQ(done, child) << "reading " << path.toStdString() << " hung";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << path.toStdString();
    }
}
