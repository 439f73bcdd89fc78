// The file-attribute layer: permissions, user.DOSATTRIB and dot names.
#include "platform/fileattr.h"
#include "support/mp3gen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tw {
namespace {

using tw::test::writeFile;

// The path in the file system's encoding, for passing to the raw system calls below.
QByteArray native(const QString &path) { return QFile::encodeName(path); }

// Reads at most 64 bytes. "(none)" marks an attribute that is missing or unreadable, so it stays
// distinct from an empty value.
QByteArray dosAttrib(const QString &path)
{
    char buf[64];
    const ssize_t n = ::getxattr(native(path).constData(), "user.DOSATTRIB", buf, sizeof buf);
    return n < 0 ? QByteArray("(none)") : QByteArray(buf, n);
}

void setDosAttrib(const QString &path, const QByteArray &value)
{
    ASSERT_EQ(::setxattr(native(path).constData(), "user.DOSATTRIB", value.constData(), size_t(value.size()), 0), 0);
}

// Keeps all permission bits, special bits included; returns 0 when the file cannot be stat'ed.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(native(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class FileAttrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = dir.filePath(QStringLiteral("song.mp3"));
        ASSERT_TRUE(writeFile(file, "x"));
        ASSERT_EQ(::chmod(native(file).constData(), 0644), 0);
        // Probes once whether this file system takes user xattrs; the tests that need them skip
        // when it does not.
        xattrs = ::setxattr(native(file).constData(), "user.tw-probe", "1", 1, 0) == 0;
    }
    QTemporaryDir dir;
    QString file;
    bool xattrs = false;
};

// Read-only follows only the owner's write bit: 0466 is read-only even though group and others may
// write.
TEST_F(FileAttrTest, ReadsPermissionsNamesAndFolders)
{
    EXPECT_EQ(fileAttributes(file), 0);
    ASSERT_EQ(::chmod(native(file).constData(), 0444), 0);
    EXPECT_EQ(fileAttributes(file), AttrReadOnly);
    ASSERT_EQ(::chmod(native(file).constData(), 0466), 0); // only the owner counts
    EXPECT_EQ(fileAttributes(file), AttrReadOnly);

    const QString dot = dir.filePath(QStringLiteral(".hidden.mp3"));
    ASSERT_TRUE(writeFile(dot, "x"));
    // Hidden comes from a leading dot in the path's last name.
    EXPECT_EQ(fileAttributes(dot) & AttrHidden, AttrHidden);

    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral(".cache/sub")));
    EXPECT_EQ(fileAttributes(dir.path()) & (AttrDirectory | AttrHidden), AttrDirectory);
    // A trailing slash does not hide the dot name; a final ".." is not treated as a dot name.
    EXPECT_EQ(fileAttributes(dir.filePath(QStringLiteral(".cache/"))), AttrDirectory | AttrHidden);
    EXPECT_EQ(fileAttributes(dir.filePath(QStringLiteral(".cache/sub/.."))) & AttrHidden, 0);

    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_EQ(::symlink(native(dir.filePath(QStringLiteral(".cache"))).constData(), native(link).constData()), 0);
    // A symlink reports its target's folder bit, while hiding is judged by the link's own name,
    // "link".
    EXPECT_EQ(fileAttributes(link), AttrDirectory);

    // A missing or empty path gives -1.
    EXPECT_EQ(fileAttributes(dir.filePath(QStringLiteral("missing"))), -1);
    EXPECT_EQ(fileAttributes(QString()), -1);
}

TEST_F(FileAttrTest, ReadsTheDosAttributeText)
{
    if (!xattrs)
        GTEST_SKIP() << "no extended attributes here";
    // The text is hex after "0x" or "0X". Only the hidden (0x2), system (0x4) and archive (0x20)
    // bits are taken: read-only and folder bits are ignored, bytes after a NUL are ignored,
    // unparsable text gives 0, and an oversized value still yields the three bits.
    struct {
        QByteArray value;
        int bits;
    } cases[] = {
        {"0x20", AttrArchive},
        {"0X6", AttrHidden | AttrSystem},
        {"0x27", AttrHidden | AttrSystem | AttrArchive},             // read-only comes from permissions
        {QByteArray("0x22\0\x01\x02", 7), AttrHidden | AttrArchive}, // a binary blob after the text
        {"0x10", 0},                                                 // not a folder
        {"junk", 0},
        {"0x", 0},
        {"0xffffffffffff", AttrHidden | AttrSystem | AttrArchive},
    };
    // The walk's reads: by path, and by name in an open folder.
    const int folder = ::open(native(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    // The three readers must agree: fileAttributes, dosBits by path, and dosBits by name inside an
    // open folder.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        setDosAttrib(file, c.value);
        EXPECT_EQ(fileAttributes(file), c.bits);
        EXPECT_EQ(dosBits(native(file)), c.bits);
        EXPECT_EQ(dosBits(folder, "song.mp3", native(dir.path())), c.bits);
    }
    ASSERT_EQ(::removexattr(native(file).constData(), "user.DOSATTRIB"), 0);
    // No attribute gives 0, while a missing file gives -1.
    EXPECT_EQ(dosBits(folder, "song.mp3", native(dir.path())), 0);
    EXPECT_EQ(dosBits(folder, "missing.mp3", native(dir.path())), -1);
    EXPECT_EQ(dosBits(native(dir.filePath(QStringLiteral("missing.mp3")))), -1);
    ::close(folder);
}

TEST_F(FileAttrTest, SetsPermissionsAndDosBits)
{
    // Read-only is kept purely as permissions: 0644 becomes 0444, and clearing it gives 0644 back;
    // no xattr is written for it.
    ASSERT_TRUE(setFileAttributes(file, AttrReadOnly));
    EXPECT_EQ(modeOf(file), mode_t(0444));
    EXPECT_EQ(dosAttrib(file), QByteArray("(none)")); // nothing to record
    ASSERT_TRUE(setFileAttributes(file, 0));
    EXPECT_EQ(modeOf(file), mode_t(0644));

    if (!xattrs)
        GTEST_SKIP() << "no extended attributes here";
    ASSERT_TRUE(setFileAttributes(file, AttrHidden | AttrArchive | AttrDirectory));
    // The folder bit is dropped, and hidden plus archive become the text "0x22".
    EXPECT_EQ(dosAttrib(file), QByteArray("0x22"));
    EXPECT_EQ(fileAttributes(file), AttrHidden | AttrArchive);

    // Only the hidden, system and archive bits are replaced: 0x2021 keeps 0x2000 and 0x1, drops
    // archive 0x20 and gains system 0x4, giving 0x2005.
    setDosAttrib(file, "0x2021"); // bits of others' stay
    ASSERT_TRUE(setFileAttributes(file, AttrSystem));
    EXPECT_EQ(dosAttrib(file), QByteArray("0x2005"));
    EXPECT_EQ(fileAttributes(file), AttrSystem);
}

// A dot name is already hidden, so asking for hidden records nothing.
TEST_F(FileAttrTest, ADotNameNeedsNoHiddenBit)
{
    if (!xattrs)
        GTEST_SKIP() << "no extended attributes here";
    const QString dot = dir.filePath(QStringLiteral(".song.mp3"));
    ASSERT_TRUE(writeFile(dot, "x"));
    ASSERT_TRUE(setFileAttributes(dot, AttrHidden));
    EXPECT_EQ(dosAttrib(dot), QByteArray("(none)"));
    EXPECT_EQ(fileAttributes(dot), AttrHidden);
}

TEST_F(FileAttrTest, MissingPathsAreRefused)
{
    // A missing or empty path gives false.
    EXPECT_FALSE(setFileAttributes(dir.filePath(QStringLiteral("missing")), AttrArchive));
    EXPECT_FALSE(setFileAttributes(QString(), 0));
}

// TemporarilyWritable gives the owner write permission while it lives and restores the exact
// earlier mode when it goes, even a mode that was already writable (0640) or group-writable
// (0464).
TEST_F(FileAttrTest, TemporarilyWritablePutsTheExactPermissionsBack)
{
    for (mode_t mode : {mode_t(0444), mode_t(0464), mode_t(0400), mode_t(0640)}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(native(file).constData(), mode), 0);
        {
            TemporarilyWritable writable(file);
            EXPECT_TRUE(modeOf(file) & S_IWUSR);
        }
        EXPECT_EQ(modeOf(file), mode);
    }
}

} // namespace
} // namespace tw
