/*
 * Tests that the user's mime-apps list is read, edited and written back without losing anything
 * the edit did not touch: comments, other groups, other types' entries. Before each test the
 * fixture points the XDG config and data homes at new temporary folders, so
 * MimeAppsList::userPath() resolves inside them and every test starts with no list. Each test
 * loads, edits through addAssociation, removeAssociation or setDefault, saves, and then checks the
 * saved text and a fresh load.
 */
#include "platform/folderentry.h"
#include "platform/mimeapps.h"
#include "support/mp3gen.h"
#include "support/qtapp.h"
#include "support/qtprint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tw;

namespace {

class MimeApps : public ::testing::Test {
protected:
    // Runs once for the whole suite, before the first SetUp.
    static void SetUpTestSuite() { test::ensureCoreApp(); }
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid() && data.isValid());
        // Set before any MimeAppsList is made, so every path the tests use lies under these
        // folders.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        // A missing file reads as empty, so the contains() checks fail instead of the test
        // stopping.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Each test gets new folders, removed with the fixture, so no test sees a list another one
    // wrote.
    QTemporaryDir config, data;
};

// A list as a file manager and the user left it.
const QByteArray kUsersList = "# my choices\n"
                              "[Default Applications]\n"
                              "text/plain=mousepad.desktop;\n"
                              "\n"
                              "[Added Associations]\n"
                              "inode/directory=afiler.desktop;\n"
                              "image/png=viewer.desktop;\n"
                              "\n"
                              "[Removed Associations]\n"
                              "inode/directory=tunewell.desktop;other.desktop;\n"
                              "\n"
                              "[Something Else]\n"
                              "Name[de]=Etwas\n";

} // namespace

TEST_F(MimeApps, EditsKeepEverythingElse)
{
    // Checked first, so the writes below are known to land in the temporary folder.
    EXPECT_EQ(MimeAppsList::userPath(), config.filePath("mimeapps.list"));
    ASSERT_TRUE(test::writeFile(MimeAppsList::userPath(), kUsersList));
    {
        // The list lives only in this scope, so the reads below see just what save() put on disk.
        MimeAppsList list;
        ASSERT_TRUE(list.load());
        list.addAssociation("inode/directory", "tunewell.desktop");
        list.addAssociation("inode/directory", "tunewell.desktop"); // once only
        ASSERT_TRUE(list.save());
    }
    QByteArray text = read(MimeAppsList::userPath());
    EXPECT_TRUE(text.contains("# my choices\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("text/plain=mousepad.desktop;\n")) << text.toStdString();
    // The new entry goes after the one already there, and the second identical add leaves a single
    // copy.
    EXPECT_TRUE(text.contains("inode/directory=afiler.desktop;tunewell.desktop;\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("image/png=viewer.desktop;\n")) << text.toStdString();
    // Ticking the box undoes an earlier "remove from this list" for Tunewell only.
    EXPECT_TRUE(text.contains("[Removed Associations]\ninode/directory=other.desktop;\n")) << text.toStdString();
    // A group the list does not use, with a localized key, must come through byte for byte.
    EXPECT_TRUE(text.contains("[Something Else]\nName[de]=Etwas\n")) << text.toStdString();

    MimeAppsList list;
    ASSERT_TRUE(list.load());
    EXPECT_EQ(list.added("inode/directory"), QStringList({"afiler.desktop", "tunewell.desktop"}));
    EXPECT_EQ(list.defaults("text/plain"), QStringList({"mousepad.desktop"}));
    // Removing the entry added above must take it out of the added group and leave the other entry
    // there.
    list.removeAssociation("inode/directory", "tunewell.desktop");
    // Setting the folder default must not disturb the text/plain default read earlier.
    list.setDefault("inode/directory", "afiler.desktop");
    ASSERT_TRUE(list.save());
    text = read(MimeAppsList::userPath());
    EXPECT_TRUE(text.contains("[Added Associations]\ninode/directory=afiler.desktop;\n")) << text.toStdString();
    // A third, fresh load confirms the new default and the untouched one.
    MimeAppsList again;
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.defaults("inode/directory"), QStringList({"afiler.desktop"}));
    EXPECT_EQ(again.defaults("text/plain"), QStringList({"mousepad.desktop"}));
}

// Adding and then removing the same entry across two saves must drop the group header rather than
// leave it empty.
TEST_F(MimeApps, TakenOutAgainLeavesNoEmptyGroup)
{
    MimeAppsList list;
    ASSERT_TRUE(list.load());
    list.addAssociation("inode/directory", "tunewell.desktop");
    ASSERT_TRUE(list.save());
    list.removeAssociation("inode/directory", "tunewell.desktop");
    ASSERT_TRUE(list.save());
    EXPECT_FALSE(read(MimeAppsList::userPath()).contains("[Added Associations]"))
        << read(MimeAppsList::userPath()).toStdString();
}

TEST_F(MimeApps, NothingChangedNothingWritten)
{
    MimeAppsList list;
    // With no file on disk, removing an entry that was never there is no change, so save() must
    // succeed without creating the file.
    ASSERT_TRUE(list.load()); // no file: an empty list
    list.removeAssociation("inode/directory", "tunewell.desktop");
    ASSERT_TRUE(list.save());
    EXPECT_FALSE(QFileInfo::exists(MimeAppsList::userPath()));
}

TEST_F(MimeApps, ListKeptElsewhereStaysALink)
{
    QTemporaryDir dotfiles;
    const QString target = dotfiles.filePath("mimeapps.list");
    ASSERT_TRUE(test::writeFile(target, kUsersList));
    // The user's list becomes a symbolic link to a file kept in another folder.
    ASSERT_TRUE(QFile::link(target, MimeAppsList::userPath()));
    MimeAppsList list;
    ASSERT_TRUE(list.load());
    list.addAssociation("inode/directory", "tunewell.desktop");
    ASSERT_TRUE(list.save());
    // Saving must write through the link to its target and leave the link in place, not a regular
    // file.
    EXPECT_TRUE(QFileInfo(MimeAppsList::userPath()).isSymLink());
    EXPECT_TRUE(read(target).contains("inode/directory=afiler.desktop;tunewell.desktop;\n"));
}

TEST_F(MimeApps, ListThatCannotBeParsedIsLeftAlone)
{
    // GIO ignores such a file, and a file manager that writes it starts
    // afresh: what the user wrote would be lost.
    const QByteArray broken = "[Added Associations]\ninode/directory=afiler.desktop;\nthis line is no key\n";
    // The third line has no '=', which makes the whole file unparseable.
    ASSERT_TRUE(test::writeFile(MimeAppsList::userPath(), broken));
    MimeAppsList list;
    EXPECT_FALSE(list.load());

    // Offering the program for folders must fail while the list cannot be parsed, leaving its
    // bytes as they were.
    EXPECT_FALSE(offerForFolders(QCoreApplication::applicationFilePath()));
    EXPECT_EQ(read(MimeAppsList::userPath()), broken);
    EXPECT_FALSE(QFileInfo::exists(folderEntryPath())); // it would become the default
    // Withdrawing must also leave the broken file exactly as written.
    withdrawFromFolders();
    EXPECT_EQ(read(MimeAppsList::userPath()), broken);
}
