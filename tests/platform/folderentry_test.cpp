#include "platform/folderentry.h"
#include "support/desktopexec.h"
#include "support/mp3gen.h"
#include "support/qtapp.h"
#include "support/qtprint.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tw;

namespace {

class FolderEntry : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureCoreApp(); }
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
    }
    QByteArray entry() const
    {
        QFile f(folderEntryPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray mimeCache() const
    {
        QFile f(data.filePath("applications/mimeinfo.cache"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir data;
};

} // namespace

TEST_F(FolderEntry, ExecStartsExactlyThatProgram)
{
    EXPECT_EQ(folderEntryPath(), data.filePath("applications/tunewell-open-folder.desktop"));
    const bool canValidate = !QStandardPaths::findExecutable("desktop-file-validate").isEmpty();
    const QString folder = QStringLiteral("/media/ann/MY DISC");
    const QString programs[] = {
        "/opt/tunewell/tunewell",
        "/home/ann/My Music/tune well",
        "/tmp/say \"hi\"/tunewell",
        "/tmp/$HOME/${x}/tunewell",
        "/tmp/back\\slash\\\\two/tunewell",
        "/home/安妮/音乐/tunewell",
        "/tmp/`id`/it's;rm -rf ~|&<>*?#()/tunewell",
        "/tmp/100%f %% %u/tunewell",
        "/tmp/tab\there/new\nline/tunewell",
    };
    for (const QString &program : programs) {
        SCOPED_TRACE(program.toStdString());
        ASSERT_TRUE(writeFolderEntry(program));
        const QByteArray text = entry();
        EXPECT_EQ(test::desktopEntryValue(text, "Type"), "Application");
        EXPECT_EQ(test::desktopEntryValue(text, "MimeType"), "inode/directory;");
        EXPECT_EQ(test::desktopEntryValue(text, "NoDisplay"), "true");
        const auto exec = test::desktopEntryValue(text, "Exec");
        ASSERT_TRUE(exec);
        EXPECT_EQ(test::execArguments(*exec, folder), QStringList({program, folder})) << exec->toStdString();
        if (canValidate) {
            QString out;
            EXPECT_TRUE(test::runProgram("desktop-file-validate", {folderEntryPath()}, &out)) << out.toStdString();
            EXPECT_TRUE(out.isEmpty()) << out.toStdString(); // not even a hint
        }
    }
}

TEST_F(FolderEntry, OfferedForFoldersUntilRemoved)
{
    // A program that exists: the desktop offers no entry whose program is missing.
    const QString program = QCoreApplication::applicationFilePath();
    const bool haveDatabase = !QStandardPaths::findExecutable("update-desktop-database").isEmpty();
    const bool haveGio = !QStandardPaths::findExecutable("gio").isEmpty();
    // What GIO-based file managers list under "Open with" for a folder.
    const auto offered = [] {
        QString out;
        test::runProgram("gio", {"mime", "inode/directory"}, &out);
        return out.contains("tunewell-open-folder.desktop");
    };

    ASSERT_TRUE(writeFolderEntry(program));
    EXPECT_TRUE(QFileInfo::exists(folderEntryPath()));
    if (haveDatabase) {
        EXPECT_TRUE(mimeCache().contains("inode/directory=tunewell-open-folder.desktop;")) << mimeCache().toStdString();
        if (haveGio) {
            EXPECT_TRUE(offered());
        }
    }

    removeFolderEntry();
    EXPECT_FALSE(QFileInfo::exists(folderEntryPath()));
    EXPECT_FALSE(mimeCache().contains("tunewell-open-folder")) << mimeCache().toStdString();
    if (haveGio) {
        EXPECT_FALSE(offered());
    }
    removeFolderEntry(); // nothing there: nothing happens
    EXPECT_FALSE(QFileInfo::exists(folderEntryPath()));
}

TEST_F(FolderEntry, PathsNoEntryCanCarry)
{
    // A control character has no spelling in an entry: nothing is written.
    EXPECT_FALSE(writeFolderEntry(QStringLiteral("/tmp/bell\x07/tunewell")));
    EXPECT_FALSE(QFileInfo::exists(folderEntryPath()));
    EXPECT_EQ(execArgument(QStringLiteral("/tmp/a\x01")), QString());
}
