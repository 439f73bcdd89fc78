// The ID3v1 tag, file-name and attribute half of clsMP3, on real files.
#include "mp3_fixtures.h"
#include "platform/fileattr.h"
#include "support/mp3gen.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tw {
namespace {

using namespace tw::test;

// Returns an empty array when the file cannot be opened, so comparisons with expected bytes then
// fail.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Only the permission, setuid, setgid and sticky bits are returned; 0 when stat fails.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Tries to set a user extended attribute on a scratch file; tests of the hidden, system and
// archive bits skip when the file system refuses.
bool xattrsWork(const QString &dir)
{
    const QString probe = dir + QStringLiteral("/xattr-probe");
    writeFile(probe, "x");
    return ::setxattr(QFile::encodeName(probe).constData(), "user.tw-probe", "1", 1, 0) == 0;
}

class TagTest : public ::testing::Test {
protected:
    // With CP1252, single bytes such as 0xE9 read as é. The 3000 bytes of 0x55 hold no 0xFF, so
    // the frame written at offset 0 is the only header.
    void SetUp() override
    {
        qputenv("TUNEWELL_CODEPAGE", "CP1252");
        audio = QByteArray(3000, '\x55');
        putFrame(audio, 0);
    }
    // Unset so the code page does not reach tests in other files.
    void TearDown() override { qunsetenv("TUNEWELL_CODEPAGE"); }

    QString file(const QByteArray &bytes, const QString &name = QStringLiteral("t.mp3"))
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    // Returns the object by value after reading; a failed ReadMP3Info is reported, but the object
    // is still returned.
    clsMP3 opened(const QString &path)
    {
        clsMP3 m;
        m.setFullName(path);
        EXPECT_EQ(m.ReadMP3Info(), 0);
        return m;
    }

    QTemporaryDir dir;
    QByteArray audio;
};

// Path keeps the trailing separator, and a name with no separator leaves Path from the previous
// call and FileName empty.
TEST_F(TagTest, FullNameSplitsAtTheLastSeparator)
{
    struct {
        const char *fullName, *fileName, *path;
    } cases[] = {
        {"/music/Album/01.mp3", "01.mp3", "/music/Album/"},
        {"/01.mp3", "01.mp3", "/"},
        {"/music/Album/", "", "/music/Album/"},
        {"no-separator.mp3", "", "/music/Album/"}, // keeps the previous parts
    };
    clsMP3 m;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fullName);
        m.setFullName(QString::fromUtf8(c.fullName));
        EXPECT_EQ(m.FullName(), QString::fromUtf8(c.fullName));
        EXPECT_EQ(m.FileName(), QString::fromUtf8(c.fileName));
        EXPECT_EQ(m.Path(), QString::fromUtf8(c.path));
    }
}

// Each block is 128 bytes appended to the audio. Blanks are trimmed, but NULs are kept: the title
// is "Song" plus 26 NULs, filling 30. Bytes that form valid UTF-8 are read as UTF-8, others
// through the code page, and the header is read by the same call.
TEST_F(TagTest, ReadsTheFieldsOfTheBlock)
{
    struct {
        const char *what;
        QByteArray block;
        QString title, artist, year;
    } cases[] = {
        {"blank padding", tagBlock("Song", "  Band  ", "", "1999"), QStringLiteral("Song"), QStringLiteral("Band"),
         QStringLiteral("1999")},
        {"NUL padding", tagBlock("Song", "Band", "", "", "", 0, '\0'), QStringLiteral("Song") + QString(26, QChar(0)),
         QStringLiteral("Band") + QString(26, QChar(0)), QString(4, QChar(0))},
        {"code-page bytes", tagBlock("Caf\xE9"), QStringLiteral("Café"), QString(), QString()},
        {"UTF-8 bytes", tagBlock("Caf\xC3\xA9 \xE4\xB8\xAD"), QStringLiteral("Café 中"), QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        clsMP3 m = opened(file(audio + c.block));
        EXPECT_EQ(m.TagPresent(), -1);
        EXPECT_EQ(m.Title(), c.title);
        EXPECT_EQ(m.Artist(), c.artist);
        EXPECT_EQ(m.Year(), c.year);
        EXPECT_EQ(m.Genre(), QStringLiteral("Unknown"));
        EXPECT_EQ(m.BitRate(), QStringLiteral("128")); // the header is read too
    }
}

TEST_F(TagTest, AFileWithoutTagAnswersEmptyFields)
{
    // An earlier tagged file must not leak into the next one.
    clsMP3 m = opened(file(audio + tagBlock("Old", "Old", "Old", "1990", "Old")));
    // A 3-byte "TAG" file is too short for a block; with no block, every field, Genre included, is
    // empty whatever the previous file held.
    for (const QByteArray &bytes : {audio, QByteArray("TAG"), QByteArray()}) {
        m.setFullName(file(bytes, QStringLiteral("plain.mp3")));
        ASSERT_EQ(m.ReadMP3Info(), 0);
        EXPECT_EQ(m.TagPresent(), 0);
        for (const QString &v : {m.Title(), m.Artist(), m.Album(), m.Year(), m.Comment(), m.Genre()})
            EXPECT_EQ(v, QString());
    }
}

TEST_F(TagTest, SettingAFieldAppendsTheBlockOnceThenOverwritesIt)
{
    const QString path = file(audio);
    clsMP3 m = opened(path);
    // With no block yet, setTitle appends a 128-byte block after the unchanged audio, with genre
    // byte 255.
    ASSERT_TRUE(m.setTitle(QStringLiteral("New Song")));
    QByteArray bytes = readAll(path);
    ASSERT_EQ(bytes.size(), audio.size() + 128);
    EXPECT_EQ(bytes.left(audio.size()), audio);
    EXPECT_EQ(bytes.mid(audio.size()), tagBlock("New Song", "", "", "", "", 255));
    EXPECT_EQ(m.TagPresent(), -1);

    // The second write overwrites the block in place, and the artist is cut to its 30 bytes.
    ASSERT_TRUE(m.setArtist(QStringLiteral("A name that is much longer than thirty bytes")));
    bytes = readAll(path);
    ASSERT_EQ(bytes.size(), audio.size() + 128);
    EXPECT_EQ(bytes.mid(audio.size()), tagBlock("New Song", "A name that is much longer tha", "", "", "", 255));

    // A fresh object reads back what was written.
    const clsMP3 again = opened(path);
    EXPECT_EQ(again.Title(), QStringLiteral("New Song"));
    EXPECT_EQ(again.Artist(), QStringLiteral("A name that is much longer tha"));
}

TEST_F(TagTest, WritingKeepsTheGenreByteAndTheOtherFields)
{
    const QString path = file(audio + tagBlock("Song", "Band", "Album", "2001", "Nice", 17));
    clsMP3 m = opened(path);
    ASSERT_TRUE(m.setYear(QStringLiteral("2002")));
    // setGenre("Rock") leaves the genre byte at 17, and the other fields stay.
    ASSERT_TRUE(m.setGenre(QStringLiteral("Rock")));
    EXPECT_EQ(readAll(path), audio + tagBlock("Song", "Band", "Album", "2002", "Nice", 17));
}

TEST_F(TagTest, WritingFollowsTheFileNotAStaleReading)
{
    const QString tagged = file(audio + tagBlock("Song", "", "", "", "", 9), QStringLiteral("tagged.mp3"));
    const QString plain = file(audio, QStringLiteral("plain.mp3"));

    // m read the plain file, but writing to the tagged one overwrites its block and keeps genre 9.
    // n read the tagged file, but writing to the plain one appends a new block with genre 255.
    clsMP3 m = opened(plain); // TagPresent false
    m.setFullName(tagged);
    ASSERT_TRUE(m.setTitle(QStringLiteral("Other")));
    EXPECT_EQ(readAll(tagged), audio + tagBlock("Other", "", "", "", "", 9));

    clsMP3 n = opened(tagged); // TagPresent true
    n.setFullName(plain);
    ASSERT_TRUE(n.setTitle(QStringLiteral("Third")));
    EXPECT_EQ(readAll(plain), audio + tagBlock("Third", "", "", "", "", 255));
}

TEST_F(TagTest, WritingTextOutsideTheCodePageUsesWholeUtf8Characters)
{
    const QString path = file(audio);
    clsMP3 m = opened(path);
    ASSERT_TRUE(m.setTitle(QStringLiteral("Café")));
    // Offset 3 skips the "TAG" marker; é is in CP1252, so it is written as the one byte 0xE9 and
    // followed by blank padding.
    EXPECT_EQ(readAll(path).mid(audio.size() + 3, 5), QByteArray("Caf\xE9 "));
    // Eleven three-byte characters: ten fit in 30 bytes.
    const QString chinese = QStringLiteral("一二三四五六七八九十百");
    // 11 characters of 3 UTF-8 bytes each need 33 bytes, so only 10 whole characters, 30 bytes,
    // are written, never a partial character.
    ASSERT_TRUE(m.setTitle(chinese));
    EXPECT_EQ(readAll(path).mid(audio.size() + 3, 30), chinese.left(10).toUtf8());
    EXPECT_EQ(opened(path).Title(), chinese.left(10));
}

TEST_F(TagTest, RemoveTagCutsTheBlockOnlyWhenThereIsOne)
{
    const QString path = file(audio + tagBlock("Song"));
    clsMP3 m = opened(path);
    // With a block present, RemoveTag returns -1 and cuts the file back to the audio, clearing
    // TagPresent and the fields.
    EXPECT_EQ(m.RemoveTag(), -1);
    EXPECT_EQ(readAll(path), audio);
    EXPECT_EQ(m.TagPresent(), 0);
    EXPECT_EQ(m.Title(), QString());

    // With no block it returns 0, changes nothing and records no write error.
    EXPECT_EQ(m.RemoveTag(), 0);
    EXPECT_EQ(readAll(path), audio);
    EXPECT_TRUE(m.lastWriteError().isEmpty());
}

TEST_F(TagTest, ReadOnlyFilesAreWrittenAndStayReadOnly)
{
    // The file is read-only (0444) and FileAttributes shows "R", yet writing and removing both
    // succeed and leave the mode at 0444.
    const QString path = file(audio + tagBlock("Song"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    clsMP3 m = opened(path);
    EXPECT_EQ(m.FileAttributes(), QStringLiteral("R"));
    ASSERT_TRUE(m.setArtist(QStringLiteral("Band")));
    EXPECT_EQ(readAll(path), audio + tagBlock("Song", "Band"));
    EXPECT_EQ(modeOf(path), mode_t(0444));
    EXPECT_EQ(m.RemoveTag(), -1);
    EXPECT_EQ(readAll(path), audio);
    EXPECT_EQ(modeOf(path), mode_t(0444));
}

TEST_F(TagTest, AFailedWriteLeavesTheFileAsItWas)
{
    // The file-size limit makes the block fit only in part, as a full disk would.
    const QString path = file(audio);
    // The read-only mode also lets the test check that the mode comes back after a failed write.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0440), 0);
    clsMP3 m = opened(path);

    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the test
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = old;
    // The limit leaves room for only 50 of the 128 block bytes.
    tight.rlim_cur = rlim_t(audio.size() + 50);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    // The limit and the handler are restored right after this write, before the checks.
    const bool written = m.setTitle(QStringLiteral("Too Much"));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    // The partial block is cut off again: content, mode and TagPresent are as before, and
    // lastWriteError holds text.
    EXPECT_FALSE(written);
    EXPECT_FALSE(m.lastWriteError().isEmpty());
    EXPECT_EQ(readAll(path), audio);
    EXPECT_EQ(modeOf(path), mode_t(0440));
    EXPECT_EQ(m.TagPresent(), 0);
}

TEST_F(TagTest, MissingFilesFoldersAndDevicesAreNoFiles)
{
    const QString fifo = dir.filePath(QStringLiteral("pipe.mp3"));
    // A FIFO joins a missing file, a directory, a device and an empty path; each counts as no
    // file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    for (const QString &path :
         {dir.filePath(QStringLiteral("missing.mp3")), dir.path(), QStringLiteral("/dev/null"), fifo, QString()}) {
        SCOPED_TRACE(path.toStdString());
        clsMP3 m;
        m.setFullName(path);
        EXPECT_EQ(m.ReadMP3Info(), -1);
        EXPECT_FALSE(m.HeaderFound());
        EXPECT_EQ(m.FileAttributes(), QStringLiteral("-1"));
        EXPECT_FALSE(m.setTitle(QStringLiteral("x")));
        EXPECT_FALSE(m.setFileAttributes(QStringLiteral("R")));
        // RemoveTag has nothing to remove, so it returns 0.
        EXPECT_EQ(m.RemoveTag(), 0);
    }
    // No failed call created the missing file.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.mp3"))));
}

TEST_F(TagTest, UnreadableFilesReadAsEmpty)
{
    // Root bypasses file permissions, so it would read the mode-0 file.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const QString path = file(audio + tagBlock("Song"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    // Opening still returns 0, but the unreadable content gives no tag and no header.
    clsMP3 m = opened(path);
    EXPECT_EQ(m.TagPresent(), 0);
    EXPECT_EQ(m.ReadHeader(), QStringLiteral("-2"));
}

TEST_F(TagTest, AttributeLetters)
{
    if (!xattrsWork(dir.path()))
        GTEST_SKIP() << "no extended attributes here";
    // Each case makes a fresh attr.mp3, sets the start bits and the mode, optionally passes
    // letters to setFileAttributes, then checks the letters answered and the resulting mode. R
    // follows the write permission (0444 reads as R), letters are taken in either case, "normal"
    // clears all and gives 0644, and "RHS" turns 0644 into 0444.
    struct {
        mode_t mode;
        int start;          // hidden, system, archive bits set first
        const char *set;    // letters given to the property, or null
        const char *answer; // letters answered afterwards
        mode_t modeAfter;
    } cases[] = {
        {0444, AttrArchive, nullptr, "RA", 0444},
        {0644, 0, nullptr, "Normal", 0644},
        {0444, AttrArchive, "Ha", "HA", 0644},
        {0444, AttrHidden | AttrSystem | AttrArchive, "normal", "Normal", 0644},
        {0644, AttrArchive, "RHS", "RHS", 0444},
        {0444, AttrSystem, "rs", "RS", 0444},
        {0644, AttrSystem, "rs", "S", 0644},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set ? c.set : "(read)");
        const QString path = file(audio, QStringLiteral("attr.mp3"));
        ASSERT_TRUE(setFileAttributes(path, c.start));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        clsMP3 m = opened(path);
        if (c.set) {
            EXPECT_TRUE(m.setFileAttributes(QString::fromLatin1(c.set)));
        }
        EXPECT_EQ(m.FileAttributes(), QLatin1String(c.answer));
        // The file is made writable again so it can be removed and created afresh for the next
        // case.
        EXPECT_EQ(modeOf(path), c.modeAfter);
        ::chmod(QFile::encodeName(path).constData(), 0644);
        QFile::remove(path);
    }
}

TEST_F(TagTest, WritingPutsHiddenSystemAndArchiveBack)
{
    if (!xattrsWork(dir.path()))
        GTEST_SKIP() << "no extended attributes here";
    const QString path = file(audio);
    clsMP3 m = opened(path);
    // After all four letters are set, writing a comment must leave them in place, and the comment
    // must read back.
    ASSERT_TRUE(m.setFileAttributes(QStringLiteral("RHSA")));
    ASSERT_TRUE(m.setComment(QStringLiteral("kept")));
    EXPECT_EQ(m.FileAttributes(), QStringLiteral("RHSA"));
    EXPECT_EQ(opened(path).Comment(), QStringLiteral("kept"));
}

} // namespace
} // namespace tw
