/*
 * Checks the desktop entry that lets folders open in Tunewell, and how Tunewell is offered to and
 * withdrawn from GIO as a folder handler. Each fixture points the XDG variables at temporary
 * folders, so entries, caches and mimeapps lists are written there. FolderEntry checks that the
 * Exec line brings back the exact program path and that unusable paths write nothing. FolderOffer
 * installs menu entries and a file manager as each Arrangement says, rebuilds the desktop caches,
 * and then reads the handlers back from the gio tool before and after offerForFolders and
 * withdrawFromFolders.
 */
#include "platform/folderentry.h"
#include "platform/mimeapps.h"
#include "support/desktopexec.h"
#include "support/mp3gen.h"
#include "support/qtapp.h"
#include "support/qtprint.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

using namespace tw;

namespace {

class FolderEntry : public ::testing::Test {
protected:
    // QCoreApplication must exist for QStandardPaths and applicationFilePath.
    static void SetUpTestSuite() { test::ensureCoreApp(); }
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        // folderEntryPath follows XDG_DATA_HOME, which the next test confirms.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
    }
    QByteArray entry() const
    {
        QFile f(folderEntryPath());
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
    // The paths hold blanks, quotes, dollar signs, backslashes, non-ASCII text, shell symbols,
    // percent field codes, a tab and a newline; each must survive the quoting unchanged.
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
        // Expanding the Exec line with a folder must give exactly two arguments, the program and
        // that folder.
        EXPECT_EQ(test::execArguments(*exec, folder), QStringList({program, folder})) << exec->toStdString();
        if (canValidate) {
            QString out;
            EXPECT_TRUE(test::runProgram("desktop-file-validate", {folderEntryPath()}, &out)) << out.toStdString();
            // desktop-file-validate must print nothing at all, hints included.
            EXPECT_TRUE(out.isEmpty()) << out.toStdString(); // not even a hint
        }
    }
}

TEST_F(FolderEntry, PathsNoEntryCanCarry)
{
    // A control character has no spelling in an entry: nothing is written.
    EXPECT_FALSE(writeFolderEntry(QStringLiteral("/tmp/bell\x07/tunewell")));
    EXPECT_FALSE(QFileInfo::exists(folderEntryPath()));
    // Unlike the tab and newline accepted above, these control characters get no quoting:
    // execArgument returns an empty string.
    EXPECT_EQ(execArgument(QStringLiteral("/tmp/a\x01")), QString());
}

namespace {

// What GIO-based file managers see for folders: the default application and
// every one they offer under "Open with".
struct FolderHandlers {
    QString defaultId;
    QStringList offered;
    // Counts both ids, so 1 means Tunewell is offered exactly once, under whichever id.
    int tunewells() const
    {
        return int(offered.count("tunewell.desktop") + offered.count("tunewell-open-folder.desktop"));
    }
};

// Parses "gio mime inode/directory": the default is the last word of its line, and tab-indented
// lines after "Registered applications:" are collected until any other line ends that list. If gio
// prints nothing, the result is empty.
FolderHandlers folderHandlers()
{
    QString out;
    test::runProgram("gio", {"mime", "inode/directory"}, &out);
    FolderHandlers h;
    bool inRegistered = false;
    for (const QString &line : out.split(u'\n')) {
        if (line.startsWith("Default application for"))
            h.defaultId = line.mid(line.lastIndexOf(u' ') + 1);
        else if (line.startsWith("Registered applications:"))
            inRegistered = true;
        else if (inRegistered && line.startsWith(u'\t'))
            h.offered << line.trimmed();
        else
            inRegistered = false;
    }
    return h;
}

const QString folderEntryId = QStringLiteral("tunewell-open-folder.desktop");

// OtherProgram installs Tunewell's menu entry system-wide but makes it start /bin/sh.
enum class Where { Nowhere, User, System, OtherProgram };

// How Tunewell and a file manager are installed when the box is ticked.
struct Arrangement {
    const char *name;
    Where menuEntry;   // Tunewell's installed menu entry
    Where fileManager; // a file manager whose id sorts after Tunewell's
    bool oldEntry;     // a folder entry left by an earlier Tunewell
    const char *offered;
    const char *defaultId; // while offered
};

// The name in test lists, not the bytes.
void PrintTo(const Arrangement &a, std::ostream *os) { *os << a.name; }

// When Tunewell's own menu entry starts this program, it is the one offered. Otherwise the
// separate folder entry is offered. The file manager stays the default except when there is none.
const Arrangement kArrangements[] = {
    {"PerUserInstall", Where::User, Where::User, false, "tunewell.desktop", "zfiler.desktop"},
    {"Package", Where::System, Where::System, false, "tunewell.desktop", "zfiler.desktop"},
    {"PackageUserFileManager", Where::System, Where::User, false, "tunewell.desktop", "zfiler.desktop"},
    {"RunFromBuildFolder", Where::Nowhere, Where::System, false, "tunewell-open-folder.desktop", "zfiler.desktop"},
    {"RunFromBuildFolderUserFileManager", Where::Nowhere, Where::User, false, "tunewell-open-folder.desktop",
     "zfiler.desktop"},
    {"MenuEntryOfAnotherTunewell", Where::OtherProgram, Where::System, false, "tunewell-open-folder.desktop",
     "zfiler.desktop"},
    {"EntryOfAnEarlierTunewell", Where::System, Where::System, true, "tunewell.desktop", "zfiler.desktop"},
    {"NoFileManager", Where::System, Where::Nowhere, false, "tunewell.desktop", "tunewell.desktop"},
};

class FolderOffer : public ::testing::TestWithParam<Arrangement> {
protected:
    static void SetUpTestSuite() { test::ensureCoreApp(); }
    void SetUp() override
    {
        // GIO reads the XDG folders once in a process; ctest runs every
        // test in a process of its own.
        static bool gioTaken = false;
        // exchange returns the previous value, so only the first test in a process runs; later
        // ones skip.
        if (std::exchange(gioTaken, true))
            GTEST_SKIP() << "GIO already read other folders in this process: run each test alone";
        ASSERT_TRUE(data.isValid() && config.isValid() && system.isValid());
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qputenv("XDG_DATA_DIRS", system.path().toUtf8());
    }
    // Anything but User maps to the system folder.
    QString applications(Where where) const { return (where == Where::User ? data : system).filePath("applications"); }
    // Tunewell's menu entry as it is installed, starting program.
    void installMenuEntry(Where where, const QString &program)
    {
        QFile in(QStringLiteral(TW_SOURCE_DIR "/data/tunewell.desktop.in"));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // The installed menu entry uses the same Exec quoting as the folder entry.
        const QByteArray entry = in.readAll().replace("@TW_EXEC@", execArgument(program).toUtf8());
        ASSERT_TRUE(test::writeFile(applications(where) + "/tunewell.desktop", entry));
    }
    void installFileManager(Where where)
    {
        ASSERT_TRUE(test::writeFile(applications(where) + "/zfiler.desktop",
                                    "[Desktop Entry]\nType=Application\nName=Filer\nExec=/bin/true %U\n"
                                    "MimeType=inode/directory;\n"));
    }
    QByteArray mimeCache() const
    {
        QFile f(data.filePath("applications/mimeinfo.cache"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir data, config, system;
};

} // namespace

TEST_P(FolderOffer, TunewellOfferedOnceAndTheFileManagerStaysDefault)
{
    if (QStandardPaths::findExecutable("gio").isEmpty()
        || QStandardPaths::findExecutable("update-desktop-database").isEmpty())
        GTEST_SKIP() << "gio or update-desktop-database not installed";
    const Arrangement &a = GetParam();
    // The entries point at this test binary, an executable that surely exists.
    const QString program = QCoreApplication::applicationFilePath();
    if (a.menuEntry != Where::Nowhere)
        installMenuEntry(a.menuEntry == Where::OtherProgram ? Where::System : a.menuEntry,
                         a.menuEntry == Where::OtherProgram ? QStringLiteral("/bin/sh") : program);
    if (a.fileManager != Where::Nowhere)
        installFileManager(a.fileManager);
    if (a.oldEntry) {
        ASSERT_TRUE(writeFolderEntry(program));
    }
    // Builds each applications folder's mimeinfo.cache so GIO sees the installed handlers before
    // anything is offered.
    for (const Where w : {Where::User, Where::System}) {
        if (QFileInfo::exists(applications(w))) {
            ASSERT_TRUE(test::runProgram("update-desktop-database", {applications(w)}));
        }
    }
    // The folder entry of an earlier Tunewell had taken the file manager's place.
    const QString fileManager = a.fileManager == Where::Nowhere ? QString() : QStringLiteral("zfiler.desktop");
    // With an earlier Tunewell's folder entry in place the default is not known in advance, so the
    // check is skipped.
    if (!a.oldEntry) {
        EXPECT_EQ(folderHandlers().defaultId, fileManager);
    }

    ASSERT_TRUE(offerForFolders(program));
    FolderHandlers h = folderHandlers();
    EXPECT_EQ(h.tunewells(), 1) << h.offered.join(' ').toStdString();
    EXPECT_TRUE(h.offered.contains(a.offered)) << h.offered.join(' ').toStdString();
    EXPECT_EQ(h.defaultId, a.defaultId);
    // File managers that read only the folder's cache offer the entry at once.
    EXPECT_EQ(mimeCache().contains("tunewell-open-folder.desktop"), a.offered == folderEntryId)
        << mimeCache().toStdString();
    // Ticked again (the dialog opened anew), nothing changes.
    ASSERT_TRUE(offerForFolders(program));
    EXPECT_EQ(folderHandlers().offered, h.offered);

    // Withdrawal must remove the folder entry, its line in the cache and the added inode/directory
    // association, leaving the default as before (empty when there is no file manager).
    withdrawFromFolders();
    h = folderHandlers();
    EXPECT_EQ(h.tunewells(), 0) << h.offered.join(' ').toStdString();
    EXPECT_EQ(h.defaultId, fileManager);
    EXPECT_FALSE(QFileInfo::exists(folderEntryPath()));
    EXPECT_FALSE(mimeCache().contains("tunewell-open-folder.desktop")) << mimeCache().toStdString();
    EXPECT_FALSE(MimeAppsList().added("inode/directory").contains("tunewell.desktop"));
}

// Each instance is named after its arrangement, for readable test names and filters.
INSTANTIATE_TEST_SUITE_P(Arrangements, FolderOffer, ::testing::ValuesIn(kArrangements),
                         [](const auto &info) { return std::string(info.param.name); });
