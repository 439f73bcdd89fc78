/*
 * Tests the registry that keeps keys and values in a registry-editor text file under the XDG
 * config home. RegistryTest points XDG_CONFIG_HOME at a temporary folder, so the default file, its
 * lock and any aside copies live there; leftovers() lists every sibling named registry.reg.*, and
 * asideFiles() only those set aside as corrupt. The RegFile tests call parseRegFile and
 * formatRegFile directly on bytes, while the Registry tests go through the file, several of them
 * in a forked child so that a second process, a lower file-size limit or another user acts on the
 * same file. The expectations cover format round trips, kept hand edits, lookups that ignore case,
 * concurrent writers, and each way the file can fail to read or write.
 */
#include "platform/registry.h"

#include "support/logcapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tw;

namespace {

// The first line of every file the registry writes, which the tests compare against.
const QByteArray kHeader = "Windows Registry Editor Version 5.00";

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // Empty when the file cannot be opened, so comparisons with earlier contents still run.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    // Makes the parent folders first, so a test can place a file before any registry has made
    // them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Starts body in a child process (fork before any thread starts).
template <typename Body> pid_t startChild(Body body)
{
    // The child runs body and leaves through _exit, which skips the atexit handlers and the test
    // framework's teardown; body's result becomes the exit status.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body() ? 0 : 1);
    // A failed fork returns -1, which childSucceeded turns into failure through its pid > 0 check.
    return pid;
}

// True when the child ended with status 0.
bool childSucceeded(pid_t pid)
{
    int status = 0;
    // A child killed by a signal fails WIFEXITED and so counts as failed.
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <typename Body> bool inChild(Body body) { return childSucceeded(startChild(body)); }

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        // The path the registry is expected to choose by default; no file exists there yet.
        m_path = m_dir.path() + "/tunewell/registry.reg";
    }
    QStringList leftovers() const
    {
        // Hidden is included so that dot files would show too; after any write the lock file
        // matches the pattern and is listed.
        return QDir(m_dir.path() + "/tunewell").entryList({"registry.reg.*"}, QDir::Files | QDir::Hidden);
    }
    // Files set aside as corrupt carry ".corrupt-" in their names.
    QStringList asideFiles() const { return leftovers().filter(".corrupt-"); }

    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace

TEST_F(RegistryTest, DefaultPathFollowsXdgConfigHome)
{
    EXPECT_EQ(Registry::defaultPath(), m_path);
    EXPECT_EQ(Registry().filePath(), m_path);
    const QString home = QDir::homePath() + "/.config/tunewell/registry.reg";
    // An empty XDG_CONFIG_HOME must count as unset, and both fall back to ~/.config.
    qputenv("XDG_CONFIG_HOME", "");
    EXPECT_EQ(Registry::defaultPath(), home);
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Registry::defaultPath(), home);
}

TEST_F(RegistryTest, FileRoundTripKeepsEveryKindOfValue)
{
    Registry reg;
    // The trailing backslash is accepted, and the section header written for this key has none.
    const QString app = "Software\\Harwick\\Tunewell\\";
    // Line breaks, a section header and a value line inside one text value; stored, it must stay a
    // single value.
    const QString evil = "one\ntwo\r\n[HKEY_LOCAL_MACHINE\\Forged]\n\"x\"=\"y\"";
    const struct {
        QString name;
        RegValue value;
        // The exact line expected in the file, or empty where the value is only checked by reading
        // it back.
        QByteArray line;
    } cases[] = {
        {"Path", RegValue::text("C:\\dir \"x\""), R"("Path"="C:\\dir \"x\"")"},
        {"a\"b\\c", RegValue::text("v"), R"("a\"b\\c"="v")"},
        {"Empty", RegValue::text(""), R"("Empty"="")"},
        {"Chinese", RegValue::text("专辑 ✓"), "\"Chinese\"=\"专辑 ✓\""},
        {"Number", RegValue::dword(42), R"("Number"=dword:0000002a)"},
        {"Max", RegValue::dword(0xffffffffu), R"("Max"=dword:ffffffff)"},
        {"Bytes", RegValue::binary(QByteArray("\x0a\xff", 2)), R"("Bytes"=hex:0a,ff)"},
        {"NoBytes", RegValue::binary({}), R"("NoBytes"=hex:)"},
        {"Other", RegValue{7, QByteArray("a\0\0\0", 4)}, R"("Other"=hex(7):61,00,00,00)"},
        {"Lines", RegValue::text(evil), ""},
    };
    for (const auto &c : cases)
        ASSERT_TRUE(reg.setValue(HKEY_LOCAL_MACHINE, app, c.name, c.value)) << c.name.toStdString();
    // An empty value name is the key's default value, written as @=.
    ASSERT_TRUE(reg.setValue(HKEY_CLASSES_ROOT, "Drive\\shell\\Tunewell\\command", "", RegValue::text("/opt/tw %1")));
    // Creating a key also makes its parents, so the parent is expected as a section of its own.
    ASSERT_TRUE(reg.createKey(HKEY_CURRENT_USER, "Empty\\Key"));

    const QByteArray file = readAll(m_path);
    const QList<QByteArray> lines = file.split('\n');
    // The file opens with the header line and then a blank line.
    EXPECT_EQ(lines.value(0), kHeader);
    EXPECT_EQ(lines.value(1), "");
    for (const auto &c : cases) {
        if (!c.line.isEmpty()) {
            EXPECT_TRUE(lines.contains(c.line)) << c.line.toStdString() << "\n" << file.toStdString();
        }
    }
    for (const char *line : {"[HKEY_LOCAL_MACHINE\\Software\\Harwick\\Tunewell]", "@=\"/opt/tw %1\"",
                             "[HKEY_CLASSES_ROOT\\Drive\\shell\\Tunewell\\command]", "[HKEY_CURRENT_USER\\Empty]",
                             "[HKEY_CURRENT_USER\\Empty\\Key]"})
        EXPECT_TRUE(lines.contains(line)) << line << "\n" << file.toStdString();
    // Text with line breaks cannot forge a section of its own.
    EXPECT_FALSE(file.contains("\n[HKEY_LOCAL_MACHINE\\Forged]"));

    // A second Registry reads the file afresh, so every value, the multi-line one included, must
    // survive the text form.
    const Registry again; // a fresh reader of the same file
    for (const auto &c : cases)
        EXPECT_EQ(again.queryValue(HKEY_LOCAL_MACHINE, app, c.name), c.value) << c.name.toStdString();
    EXPECT_EQ(again.queryValue(HKEY_CLASSES_ROOT, "Drive\\shell\\Tunewell\\command", ""), RegValue::text("/opt/tw %1"));
    EXPECT_TRUE(again.openKey(HKEY_CURRENT_USER, "Empty\\Key"));
    // The header hidden in the text value must not have become a key.
    EXPECT_FALSE(again.openKey(HKEY_LOCAL_MACHINE, "Forged"));
    // Writing what was read gives the same text back.
    EXPECT_EQ(formatRegFile(*parseRegFile(file)), file);
}

TEST(RegFile, ReadsWhatTheRegistryEditorWrites)
{
    // Hand-written input: a UTF-8 byte-order mark, CRLF line ends, a comment, a lower-case hive
    // name, spaces around '=', upper-case hex digits and a hex list continued on the next line by
    // a trailing backslash.
    const QByteArray text = "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
                            "; written by hand\r\n"
                            "[hkey_local_machine\\Software\\Harwick\\Tunewell]\r\n"
                            "@=\"default\"\r\n"
                            "\"Style\" = dword:0000002A\r\n"
                            "\"Long\"=hex:01,02,\\\r\n"
                            "  03,04\r\n"
                            "\"Wide\"=hex(1):41,00,0a,00,42,00,00,00\r\n"
                            "\"Expand\"=hex(2):25,00,00,00\r\n";
    const auto tree = parseRegFile(text);
    ASSERT_TRUE(tree);
    const QString key = "Software\\Harwick\\Tunewell";
    EXPECT_EQ(tree->value(HKEY_LOCAL_MACHINE, key, ""), RegValue::text("default"));
    // Value names match without regard to case, so 'style' finds 'Style'.
    EXPECT_EQ(tree->value(HKEY_LOCAL_MACHINE, key, "style"), RegValue::dword(42));
    EXPECT_EQ(tree->value(HKEY_LOCAL_MACHINE, key, "Long"), RegValue::binary(QByteArray("\1\2\3\4")));
    // Type 1 bytes are little-endian UTF-16 text ending in a zero unit, and they read back as
    // plain text.
    EXPECT_EQ(tree->value(HKEY_LOCAL_MACHINE, key, "Wide"), RegValue::text("A\nB"));
    // Type 2 keeps its raw bytes and is not turned into text.
    EXPECT_EQ(tree->value(HKEY_LOCAL_MACHINE, key, "Expand"), (RegValue{2, QByteArray("%\0\0\0", 4)}));
    // Naming a deep key in a section also makes each of its parents exist.
    EXPECT_TRUE(tree->hasKey(HKEY_LOCAL_MACHINE, "Software\\Harwick")); // parents come with it

    // The editor's own export is UTF-16 with a byte-order mark.
    const QString wide = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"
                         "\"Wallpaper\"=\"C:\\\\pic.bmp\"\r\n";
    QByteArray utf16("\xFF\xFE");
    // Little-endian UTF-16 built by hand after the FF FE mark: the low byte and then the high byte
    // of each unit.
    for (QChar c : wide)
        utf16 += char(c.unicode() & 0xff), utf16 += char(c.unicode() >> 8);
    const auto fromWide = parseRegFile(utf16);
    ASSERT_TRUE(fromWide);
    // A key path with a trailing backslash finds the same key.
    EXPECT_EQ(fromWide->value(HKEY_CURRENT_USER, "Control Panel\\Desktop\\", "Wallpaper"),
              RegValue::text("C:\\pic.bmp"));
}

TEST(RegFile, TellsOursFromEverythingElse)
{
    // A header, a blank line and a section for key A, which most rows extend.
    const QByteArray h = kHeader + "\n\n[HKEY_CURRENT_USER\\A]\n";
    const struct {
        QByteArray text;
        bool ours;
    } cases[] = {
        {"", true},
        {"\n  \n", true},
        {kHeader + "\n", true},
        {h + "\"x\"=\"y\"\n", true},
        {"hello world\n", false},
        {"[settings]\nvolume=3\n", false},
        {QByteArray("\x00\x01\x02\xff\xfe\x00", 6), false},
        {h + "\"x\"=\"\xff\xfe\"\n", false},     // not UTF-8
        {QByteArray("\xFF\xFE\x00", 3), false},  // half a UTF-16 character
        {"\xEF\xBB\xBF\xEF\xBB\xBF" + h, false}, // a second byte-order mark before the first line
        {h + "\"x\"=\"unterminated\n", false},
        {h + "\"x\"=\"a\\q\"\n", false}, // unknown escape
        {h + "\"x\"=\"y\" trailing\n", false},
        {h + "\"x\"=dword:123456789\n", false},
        {h + "\"x\"=hex:zz\n", false},
        {h + "\"x\"=hex:01,\\\n", false}, // continuation past the end
        {h + "\"x\"=-\n", true},          // a value deleted
        {h + "\"x\"=- \n", true},
        {h + "\"x\"=-1\n", false},
        {h + "garbage\n", false},
        {kHeader + "\n\"x\"=\"y\"\n", false}, // value before any key
        {kHeader + "\n[HKEY_USERS\\S-1]\n", false},
        {kHeader + "\n[-HKEY_CURRENT_USER\\A]\n", true}, // a key deleted
        {kHeader + "\n[-HKEY_CURRENT_USER\\A]\n[HKEY_CURRENT_USER\\B]\n\"x\"=\"y\"\n", true},
        {kHeader + "\n[-HKEY_CURRENT_USER\\A]\n\"x\"=\"y\"\n", false}, // a value of no key
        {kHeader + "\n[-HKEY_CURRENT_USER]\n", false},                 // a hive stays
        {kHeader + "\n[HKEY_CURRENT_USER\\A\\\\B]\n", false},
    };
    // Key A's lines are looked at when it is read.
    for (const auto &c : cases) {
        auto tree = parseRegFile(c.text);
        // Only a tree that parsed can be asked; a null result already means the text is not ours.
        if (tree)
            tree->value(HKEY_CURRENT_USER, "A", "x");
        // Ours means a tree came back and reading A found nothing wrong; empty or blank input
        // counts as ours.
        EXPECT_EQ(tree && !tree->broken(), c.ours) << c.text.toStdString();
    }
}

TEST(RegFile, DeletionLinesApplyAndCommentsStay)
{
    const QByteArray text = kHeader
                            + "\r\n\r\n"
                              "; my settings\r\n"
                              "[HKEY_LOCAL_MACHINE\\Software\\Harwick\\Tunewell]\r\n"
                              "\"Top\"=\"1500\"\r\n"
                              "; the old style, gone\r\n"
                              "\"WallpaperStyle\"=-\r\n"
                              "\"Left\"=\"3000\"\r\n"
                              "\"Gone\"=\"soon\"\r\n"
                              "\"gone\"=-\r\n"
                              "\"Never\"=-\r\n"
                              "[HKEY_CURRENT_USER\\Old\\Sub]\r\n"
                              "\"x\"=\"y\"\r\n"
                              "[-HKEY_CURRENT_USER\\Old]\r\n"
                              "[HKEY_CURRENT_USER\\Kept]\r\n"
                              "\"z\"=dword:00000001\r\n"
                              "; the end\r\n";
    const auto tree = parseRegFile(text);
    ASSERT_TRUE(tree);
    const QString app = "Software\\Harwick\\Tunewell";
    EXPECT_EQ(tree->value(HKEY_LOCAL_MACHINE, app, "Top"), RegValue::text("1500"));
    EXPECT_EQ(tree->value(HKEY_LOCAL_MACHINE, app, "Left"), RegValue::text("3000"));
    // A '=-' line deletes a value set earlier in the same key.
    EXPECT_FALSE(tree->value(HKEY_LOCAL_MACHINE, app, "WallpaperStyle"));
    // The deletion line 'gone' removes 'Gone', because deletions ignore case too.
    EXPECT_FALSE(tree->value(HKEY_LOCAL_MACHINE, app, "Gone"));
    // Deleting Old also removes Sub, which was written before it.
    EXPECT_FALSE(tree->hasKey(HKEY_CURRENT_USER, "Old\\Sub"));
    EXPECT_FALSE(tree->hasKey(HKEY_CURRENT_USER, "Old"));
    EXPECT_EQ(tree->value(HKEY_CURRENT_USER, "Kept", "z"), RegValue::dword(1));

    // Written again as it was; once a key is changed, its deletions are
    // done and its comments keep their places, and the rest stays as it was.
    EXPECT_EQ(formatRegFile(*tree), text);
    // changed starts as a copy of the parsed tree, and only changed is edited.
    RegTree changed = *tree;
    ASSERT_TRUE(changed.setValue(HKEY_LOCAL_MACHINE, app, "Top", RegValue::text("1600")));
    const QByteArray out = formatRegFile(changed);
    // Only the changed key is rewritten: its '=-' lines are gone, its comments keep their places,
    // and the next section follows straight after.
    EXPECT_TRUE(out.contains("; my settings\r\n[HKEY_LOCAL_MACHINE\\Software\\Harwick\\Tunewell]\r\n"
                             "\"Top\"=\"1600\"\r\n; the old style, gone\r\n\"Left\"=\"3000\"\r\n["))
        << out.constData();
    // The untouched later key and the closing comment come out as they were read.
    EXPECT_TRUE(out.endsWith("[HKEY_CURRENT_USER\\Kept]\r\n\"z\"=dword:00000001\r\n; the end\r\n")) << out.constData();
    // Once their key is rewritten, the deleted values and the one deleted without ever existing
    // leave no trace.
    EXPECT_FALSE(out.contains("Gone") || out.contains("gone\"") || out.contains("Never")) << out.constData();
    const auto again = parseRegFile(out);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->value(HKEY_LOCAL_MACHINE, app, "Top"), RegValue::text("1600"));
    EXPECT_FALSE(again->hasKey(HKEY_CURRENT_USER, "Old"));
    // Formatting the reparsed text gives the same bytes again, so a second write changes nothing.
    EXPECT_EQ(formatRegFile(*again), out);
}

// What the program does not change is written back as it stands: the
// other keys' spelling, spacing, line ends and comments, the format's
// deletion lines, even lines of keys it never reads that are no registry
// lines; a value changed keeps its place and the lines around it.
TEST(RegFile, WhatIsNotChangedIsWrittenBackAsItStands)
{
    const QByteArray text = "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
                            "; by hand\r\n"
                            "[hkey_current_user\\Software\\Other]\r\n"
                            "\"Style\" = dword:0000002A\r\n"
                            "\"List\"=hex(7):41,00,\\\r\n"
                            "    00,00\r\n"
                            "\r\n\r\n"
                            "[HKEY_CURRENT_USER\\Software\\Unread]\r\n"
                            "this line is no registry line\r\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Harwick\\Tunewell]\r\n"
                            "\"Left\"=\"3000\"\r\n"
                            "; where it was\r\n"
                            "\"Top\"  =  \"1500\"\r\n"
                            "\"WallpaperStyle\"=\"2\"\r\n"
                            "[-HKEY_CURRENT_USER\\Gone]\r\n"
                            "[HKEY_CURRENT_USER\\Software\\Other\\Sub]\r\n"
                            "@=\"x\"";
    auto tree = parseRegFile(text);
    ASSERT_TRUE(tree);
    const QString app = "Software\\Harwick\\Tunewell";
    // Only Top changes, and its odd spacing gives way to the plain form.
    ASSERT_TRUE(tree->setValue(HKEY_LOCAL_MACHINE, app, "Top", RegValue::text("1600")));
    // Setting a value to what it already holds is no change, so Left's line stays exactly as
    // written.
    ASSERT_TRUE(tree->setValue(HKEY_LOCAL_MACHINE, app, "Left", RegValue::text("3000"))); // no change
    // The non-registry line under the unread key does not make the tree broken, because that key
    // is never read.
    EXPECT_FALSE(tree->broken());
    QByteArray expected = text;
    expected.replace("\"Top\"  =  \"1500\"", "\"Top\"=\"1600\"");
    EXPECT_EQ(formatRegFile(*tree), expected);

    // A key made here goes after the rest, the rest unchanged.
    ASSERT_TRUE(tree->setValue(HKEY_CURRENT_USER, "Control Panel\\Desktop", "Wallpaper", RegValue::text("/p.bmp")));
    const QByteArray out = formatRegFile(*tree);
    // The input's last line had no line end; the output ends it, adds a blank line and then the
    // new sections, each followed by a blank line, all with the file's CRLF.
    EXPECT_TRUE(out.startsWith(expected
                               + "\r\n\r\n[HKEY_CURRENT_USER\\Control Panel]\r\n\r\n"
                                 "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"
                                 "\"Wallpaper\"=\"/p.bmp\"\r\n"))
        << out.constData();
    const auto again = parseRegFile(out);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->value(HKEY_CURRENT_USER, "Control Panel\\Desktop", "Wallpaper"), RegValue::text("/p.bmp"));
    EXPECT_EQ(again->value(HKEY_LOCAL_MACHINE, app, "Top"), RegValue::text("1600"));
    // The default value on the input's unterminated last line still reads back after the rewrite.
    EXPECT_EQ(again->value(HKEY_CURRENT_USER, "Software\\Other\\Sub", ""), RegValue::text("x"));
    // Lower-case 'style' still finds the value that was spelt 'Style' in a key that was not
    // changed.
    EXPECT_EQ(again->value(HKEY_CURRENT_USER, "Software\\Other", "style"), RegValue::dword(42));
}

// The other system allows any UTF-16 in a name, a lone half of a surrogate
// pair too, and its registry editor writes UTF-16. Such a name is kept
// exactly: the file stays UTF-16 and names the same key after a write.
TEST(RegFile, ANameWithALoneSurrogateHalfIsKeptExactly)
{
    // 0xD800 is a high surrogate with no low one after it.
    const QString odd = QStringLiteral("Software\\odd") + QChar(0xD800) + QStringLiteral("name");
    // 0xDC01 is a low surrogate with no high one before it.
    const QString oddValue = QStringLiteral("v") + QChar(0xDC01);
    const QString wide = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" + odd + "]\r\n\"" + oddValue
                         + "\"=\"1\"\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Harwick\\Tunewell]\r\n"
                         + "\"Top\"=\"1500\"\r\n";
    // Little-endian UTF-16 after an FF FE mark, one unit per QChar, lone surrogates included.
    const auto utf16 = [](const QString &t) {
        QByteArray b("\xFF\xFE");
        for (QChar c : t)
            b += char(c.unicode() & 0xff), b += char(c.unicode() >> 8);
        return b;
    };
    auto tree = parseRegFile(utf16(wide));
    ASSERT_TRUE(tree);
    // Changing another key must leave the odd key's bytes as they were.
    ASSERT_TRUE(tree->setValue(HKEY_LOCAL_MACHINE, "Software\\Harwick\\Tunewell", "Top", RegValue::text("1600")));
    QString expected = wide;
    expected.replace("1500", "1600");
    // The whole file, still UTF-16, must equal the input with only the one value changed.
    EXPECT_EQ(formatRegFile(*tree), utf16(expected));

    // The key itself changed: still the same key.
    ASSERT_TRUE(tree->setValue(HKEY_CURRENT_USER, odd, "w", RegValue::text("2")));
    auto again = parseRegFile(formatRegFile(*tree));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->value(HKEY_CURRENT_USER, odd, oddValue), RegValue::text("1"));
    EXPECT_EQ(again->value(HKEY_CURRENT_USER, odd, "w"), RegValue::text("2"));
    // A name with the lone half replaced by '?' must not be what came out.
    EXPECT_FALSE(again->hasKey(HKEY_CURRENT_USER, "Software\\odd?name"));

    // Made by the program in a UTF-8 file: the file turns UTF-16 rather
    // than lose the name.
    auto plain = parseRegFile("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"y\"\n");
    ASSERT_TRUE(plain);
    // The input was UTF-8, but this new key's name contains a lone surrogate.
    ASSERT_TRUE(plain->createKey(HKEY_CURRENT_USER, odd));
    const QByteArray written = formatRegFile(*plain);
    EXPECT_TRUE(written.startsWith("\xFF\xFE"));
    again = parseRegFile(written);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->hasKey(HKEY_CURRENT_USER, odd));
    EXPECT_EQ(again->value(HKEY_CURRENT_USER, "A", "x"), RegValue::text("y"));
}

TEST_F(RegistryTest, AWriteKeepsWhatTheUserHadAroundADeletionLine)
{
    ASSERT_TRUE(writeAll(m_path, kHeader
                                     + "\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Harwick\\Tunewell]\r\n"
                                       "; placed by hand\r\n\"Top\"=\"1500\"\r\n\"Left\"=-\r\n"));
    // Captures stderr, so that any complaint, such as setting the file aside, would show as
    // non-empty output.
    testing::internal::CaptureStderr();
    Registry reg;
    const QString app = "Software\\Harwick\\Tunewell\\";
    EXPECT_EQ(reg.queryValue(HKEY_LOCAL_MACHINE, app, "Top"), RegValue::text("1500"));
    // Left was deleted by a '=-' line; setting it again must not count the file as damaged.
    ASSERT_TRUE(reg.setValue(HKEY_LOCAL_MACHINE, app, "Left", RegValue::text("3000")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(asideFiles().isEmpty());
    const QByteArray after = readAll(m_path);
    EXPECT_TRUE(after.contains("; placed by hand\r\n\"Top\"=\"1500\"\r\n")) << after.constData();
    EXPECT_TRUE(after.contains("\"Left\"=\"3000\"")) << after.constData();
}

TEST_F(RegistryTest, ManyValuesInOneKeyAreReadInOnePass)
{
    // Looking each value up in the values read so far made this take many
    // minutes; reading is linear in the file's size.
    constexpr int kValues = 300000;
    QByteArray text = kHeader + "\n\n[HKEY_CURRENT_USER\\Many]\n";
    text.reserve(kValues * 24);
    for (int i = 0; i < kValues; ++i)
        text += "\"v" + QByteArray::number(i) + "\"=\"" + QByteArray::number(i * 7) + "\"\n";
    // A later line for a name already read replaces its earlier value.
    text += "\"v17\"=\"again\"\n";
    ASSERT_TRUE(writeAll(m_path, text));
    // utimensat's two entries are the access and modification times, and both go back a minute.
    const timespec aMinuteAgo[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(m_path).constData(), aMinuteAgo, 0), 0);
    Registry reg;
    // 'V0' finds 'v0', because names ignore case even in a key this large.
    EXPECT_EQ(reg.queryValue(HKEY_CURRENT_USER, "Many", "V0"), RegValue::text("0"));
    EXPECT_EQ(reg.queryValue(HKEY_CURRENT_USER, "Many", "v17"), RegValue::text("again"));
    EXPECT_EQ(reg.queryValue(HKEY_CURRENT_USER, "Many", "v299999"), RegValue::text("2099993"));
    // A write after the large read must keep every earlier value, as the fresh registry's contents
    // below show.
    EXPECT_TRUE(reg.setValue(HKEY_CURRENT_USER, "Many", "v300000", RegValue::text("last")));
    const RegTree tree = Registry().contents();
    // 123456 x 7 = 864192, the value written for that name.
    EXPECT_EQ(tree.value(HKEY_CURRENT_USER, "Many", "v123456"), RegValue::text("864192"));
    EXPECT_EQ(tree.value(HKEY_CURRENT_USER, "Many", "v300000"), RegValue::text("last"));
}

TEST_F(RegistryTest, ReadsSeeAnotherProgramsWrites)
{
    Registry reg;
    ASSERT_TRUE(reg.setValue(HKEY_CURRENT_USER, "A", "x", RegValue::text("1")));
    for (const char *next : {"2", "3", "44"}) {
        // This read loads the file into reg, so the child's write below must not be hidden by what
        // reg already holds.
        EXPECT_TRUE(reg.queryValue(HKEY_CURRENT_USER, "A", "x"));
        // The same size and, very likely, the same time stamp: still seen.
        ASSERT_TRUE(inChild([&] { return Registry().setValue(HKEY_CURRENT_USER, "A", "x", RegValue::text(next)); }));
        EXPECT_EQ(reg.queryValue(HKEY_CURRENT_USER, "A", "x"), RegValue::text(next));
    }
    // Also a change made in place by an editor.
    QByteArray bytes = readAll(m_path);
    // The same length again: '44' becomes '55'.
    bytes.replace("\"44\"", "\"55\"");
    QFile f(m_path);
    // Opening the existing file ReadWrite without truncating overwrites its bytes in place rather
    // than making a new file.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    EXPECT_EQ(reg.queryValue(HKEY_CURRENT_USER, "A", "x"), RegValue::text("55"));
}

TEST_F(RegistryTest, KeysAndNamesMatchWithoutRegardToCase)
{
    Registry reg;
    ASSERT_TRUE(reg.setValue(HKEY_LOCAL_MACHINE, "Software\\Harwick\\Tunewell\\", "Top", RegValue::text("2880")));
    EXPECT_EQ(reg.queryValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\harwick\\TUNEWELL", "tOP"), RegValue::text("2880"));
    // A parent made by setValue opens too, in any case and with a trailing separator.
    EXPECT_TRUE(reg.openKey(HKEY_LOCAL_MACHINE, "software\\HARWICK\\"));
    ASSERT_TRUE(reg.setValue(HKEY_LOCAL_MACHINE, "software\\harwick\\tunewell", "TOP", RegValue::text("15")));
    EXPECT_EQ(reg.queryValue(HKEY_LOCAL_MACHINE, "Software\\Harwick\\Tunewell", "Top"), RegValue::text("15"));
    // The first spelling stays; there is one key and one value.
    const QByteArray file = readAll(m_path);
    // The spelling used first stays, and the later spelling in other cases neither adds a section
    // nor replaces it.
    EXPECT_EQ(file.count("[HKEY_LOCAL_MACHINE\\Software\\Harwick\\Tunewell]"), 1) << file.toStdString();
    EXPECT_EQ(file.count("=\"15\""), 1);
    EXPECT_FALSE(file.contains("2880"));
    // Hives are apart.
    EXPECT_FALSE(reg.queryValue(HKEY_CURRENT_USER, "Software\\Harwick\\Tunewell", "Top"));
    // Malformed paths are refused, not guessed at.
    for (const char *bad : {"\\Software", "Soft\\\\ware", "Soft\nware"})
        EXPECT_FALSE(reg.setValue(HKEY_CURRENT_USER, bad, "x", RegValue::text("y"))) << bad;
}

TEST_F(RegistryTest, DeleteRemovesOneKeyWithoutSubkeys)
{
    Registry reg;
    // Creating the deepest key makes every key above it.
    ASSERT_TRUE(reg.createKey(HKEY_CLASSES_ROOT, "Drive\\shell\\Tunewell\\command"));
    EXPECT_TRUE(reg.openKey(HKEY_CLASSES_ROOT, "Drive\\shell")); // parents were made
    EXPECT_TRUE(reg.openKey(HKEY_CLASSES_ROOT, ""));             // the hive is always there
    EXPECT_FALSE(reg.openKey(HKEY_CLASSES_ROOT, "Directory"));

    EXPECT_FALSE(reg.deleteKey(HKEY_CLASSES_ROOT, "Drive\\shell\\Tunewell")); // has a subkey
    EXPECT_TRUE(reg.openKey(HKEY_CLASSES_ROOT, "Drive\\shell\\Tunewell\\command"));
    // Neither case nor a trailing separator matters for deletion.
    EXPECT_TRUE(reg.deleteKey(HKEY_CLASSES_ROOT, "drive\\SHELL\\tunewell\\command\\"));
    EXPECT_TRUE(reg.deleteKey(HKEY_CLASSES_ROOT, "Drive\\shell\\Tunewell"));
    EXPECT_FALSE(reg.openKey(HKEY_CLASSES_ROOT, "Drive\\shell\\Tunewell"));
    EXPECT_TRUE(reg.openKey(HKEY_CLASSES_ROOT, "Drive\\shell"));
    EXPECT_FALSE(reg.deleteKey(HKEY_CLASSES_ROOT, "Drive\\shell\\Tunewell")); // already gone
    // The hive itself cannot be deleted.
    EXPECT_FALSE(reg.deleteKey(HKEY_CLASSES_ROOT, ""));
    // A key whose name only begins like another's is not its subkey.
    ASSERT_TRUE(reg.createKey(HKEY_CLASSES_ROOT, "Drive\\shellx"));
    // shellx is not under shell, and shell's one real subkey is already gone, so shell can be
    // deleted.
    EXPECT_TRUE(reg.deleteKey(HKEY_CLASSES_ROOT, "Drive\\shell"));
}

TEST_F(RegistryTest, ReaderNeverSeesAHalfWrittenFile)
{
    Registry reg;
    // A 100000-character value makes every write large, giving the reader a chance to catch one
    // half done.
    ASSERT_TRUE(reg.setValue(HKEY_CURRENT_USER, "Pad", "Pad", RegValue::text(QString(100000, u'x'))));
    std::atomic<bool> done = false;
    std::atomic<int> bad = 0, reads = 0;
    std::thread reader([&] {
        while (!done) {
            const QByteArray bytes = readAll(m_path);
            // Any read that fails to parse or lacks the header means a file was seen partly
            // written.
            if (!parseRegFile(bytes) || !bytes.startsWith(kHeader))
                ++bad;
            ++reads;
        }
    });
    bool allWritten = true;
    // Putting setValue first runs every call, even after one has failed.
    for (int i = 0; i < 200; ++i)
        allWritten = reg.setValue(HKEY_CURRENT_USER, "Count", QString::number(i), RegValue::dword(i)) && allWritten;
    done = true;
    reader.join();
    EXPECT_TRUE(allWritten);
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    EXPECT_GT(reads, 0);
    EXPECT_EQ(reg.queryValue(HKEY_CURRENT_USER, "Count", "199"), RegValue::dword(199));
    EXPECT_EQ(leftovers(), QStringList{"registry.reg.lock"}); // no temporary file stays behind
}

namespace {
// Each writer uses its own name prefix, so the names never collide, and each call uses its own
// Registry.
bool writeMany(const QString &who, int count)
{
    Registry reg;
    bool ok = true;
    // setValue comes first, so every write runs even after one has failed.
    for (int i = 0; i < count; ++i)
        ok = reg.setValue(HKEY_LOCAL_MACHINE, "Software\\Shared", who + QString::number(i), RegValue::text(who)) && ok;
    return ok;
}
} // namespace

TEST_F(RegistryTest, TwoProgramsWritingAtOnceLoseNothing)
{
    constexpr int kEach = 60;
    // The child is forked before the thread starts, as startChild requires.
    const pid_t other = startChild([] { return writeMany("proc", kEach); });
    bool siblingOk = false;
    std::thread sibling([&] { siblingOk = writeMany("thread", kEach); }); // a second registry in this process
    const bool mine = writeMany("main", kEach);
    sibling.join();
    ASSERT_TRUE(childSucceeded(other));
    ASSERT_TRUE(siblingOk);
    ASSERT_TRUE(mine);
    // A fresh reader once all three writers are done: each of the 3 x 60 = 180 names must be
    // present.
    const RegTree tree = Registry().contents();
    int missing = 0;
    for (const QString who : {"proc", "thread", "main"})
        for (int i = 0; i < kEach; ++i)
            missing += !tree.value(HKEY_LOCAL_MACHINE, "Software\\Shared", who + QString::number(i));
    EXPECT_EQ(missing, 0);
}

TEST_F(RegistryTest, UnreadableFileIsKeptAsideAndTheRegistryStartsEmpty)
{
    // A valid header and a single comment just over 16 MiB long, expected to be set aside like the
    // damaged cases.
    const QByteArray huge = kHeader + "\n;" + QByteArray(16 * 1024 * 1024 + 10, 'x') + "\n";
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"binary", QByteArray("\x7f"
                              "ELF\x02\x01\x00\x00\xff\xfe",
                              10)},
        {"not ours", "[General]\nvolume=30\n"},
        {"damaged", kHeader + "\n\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"y\n"},
        {"huge", huge},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the lock and earlier cases' aside files, so each case finds exactly one aside
        // file of its own.
        for (const QString &name : leftovers())
            QFile::remove(m_dir.path() + "/tunewell/" + name);
        ASSERT_TRUE(writeAll(m_path, c.bytes));

        testing::internal::CaptureStderr();
        Registry reg;
        // The first read finds the file unreadable and sets it aside before answering.
        EXPECT_FALSE(reg.queryValue(HKEY_CURRENT_USER, "A", "x"));
        EXPECT_FALSE(reg.openKey(HKEY_CURRENT_USER, "A"));
        const std::string err = testing::internal::GetCapturedStderr();

        const QStringList aside = asideFiles();
        ASSERT_EQ(aside.size(), 1);
        // The aside name ends in eight digits, a dash and six digits.
        EXPECT_TRUE(QRegularExpression("^registry\\.reg\\.corrupt-\\d{8}-\\d{6}$").match(aside[0]).hasMatch())
            << aside[0].toStdString();
        const QString asidePath = m_dir.path() + "/tunewell/" + aside[0];
        // The aside copy holds the original bytes exactly.
        EXPECT_TRUE(readAll(asidePath) == c.bytes);
        // Exactly one line on stderr, and it names the aside file's path.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(asidePath.toStdString()), std::string::npos) << err;

        // The program goes on: a fresh registry is written, the old file stays.
        EXPECT_TRUE(reg.setValue(HKEY_CURRENT_USER, "A", "x", RegValue::text("new")));
        EXPECT_EQ(reg.queryValue(HKEY_CURRENT_USER, "A", "x"), RegValue::text("new"));
        // The new write leaves the aside copy as it was.
        EXPECT_TRUE(readAll(asidePath) == c.bytes);
    }
}

TEST_F(RegistryTest, UnreadableFileFoundByAWriterIsKeptAsideToo)
{
    ASSERT_TRUE(writeAll(m_path, "not a registry"));
    testing::internal::CaptureStderr();
    // A write with no read before it also sets the bad file aside and then succeeds.
    EXPECT_TRUE(Registry().setValue(HKEY_CURRENT_USER, "A", "x", RegValue::text("y")));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    ASSERT_EQ(asideFiles().size(), 1);
    EXPECT_EQ(readAll(m_dir.path() + "/tunewell/" + asideFiles()[0]), "not a registry");
    // The file now at the usual path parses.
    EXPECT_TRUE(parseRegFile(readAll(m_path)));
}

// A file that is there but cannot be read at all is left alone: settings
// start empty, nothing is written over it, and the log says why, once.
TEST_F(RegistryTest, AFileThatCannotBeReadIsLeftAloneWithALineInTheLog)
{
    // A folder of that name.
    ASSERT_TRUE(QDir().mkpath(m_path));
    {
        // Captures the settings log category only within this scope.
        const test::LogCapture log("tunewell.settings");
        Registry reg;
        EXPECT_FALSE(reg.queryValue(HKEY_CURRENT_USER, "A", "x"));
        // The write must fail instead of removing or replacing the folder.
        EXPECT_FALSE(reg.setValue(HKEY_CURRENT_USER, "A", "x", RegValue::text("y")));
        EXPECT_FALSE(reg.queryValue(HKEY_CURRENT_USER, "A", "y"));
        // Three calls produce a single log line.
        ASSERT_EQ(log.lines().size(), 1) << log.text().toStdString();
        EXPECT_TRUE(log.text().contains(m_path) && log.text().contains("a folder")) << log.text().toStdString();
    }
    EXPECT_TRUE(QFileInfo(m_path).isDir());
    EXPECT_TRUE(asideFiles().isEmpty());
    ASSERT_TRUE(QDir(m_path).removeRecursively());

    // A file its user may not read (another file: each is told of once);
    // root reads everything, so the reading runs as an ordinary user.
    const QString locked = m_dir.path() + "/tunewell/locked.reg";
    ASSERT_TRUE(writeAll(locked, kHeader + "\n\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"y\"\n"));
    // The temporary folder is opened to others so that the ordinary user can reach the file, while
    // the file itself stays readable only by its owner.
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0600), 0);
    const bool logged = inChild([&] {
        // Runs in a child, so dropping to an ordinary user id leaves this process as it was; if
        // the drop fails, the child fails.
        if (::geteuid() == 0 && ::setuid(65534) != 0)
            return false;
        const test::LogCapture log("tunewell.settings");
        const bool empty = !Registry(locked).queryValue(HKEY_CURRENT_USER, "A", "x");
        // The read finds nothing, and exactly one line mentions permission.
        return empty && log.lines().size() == 1 && log.text().contains("permission", Qt::CaseInsensitive);
    });
    EXPECT_TRUE(logged);
    // A file that cannot be read is left where it is, not set aside.
    EXPECT_TRUE(asideFiles().isEmpty());
}

TEST_F(RegistryTest, EmptyFileIsAnEmptyRegistry)
{
    // A zero-byte file is not damage: no complaint, nothing set aside, and writes work.
    ASSERT_TRUE(writeAll(m_path, ""));
    testing::internal::CaptureStderr();
    Registry reg;
    EXPECT_FALSE(reg.queryValue(HKEY_CURRENT_USER, "A", "x"));
    EXPECT_TRUE(reg.setValue(HKEY_CURRENT_USER, "A", "x", RegValue::text("y")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(asideFiles().isEmpty());
    EXPECT_EQ(reg.queryValue(HKEY_CURRENT_USER, "A", "x"), RegValue::text("y"));
}

TEST_F(RegistryTest, FolderThatCannotBeWrittenFailsQuietly)
{
    Registry seed;
    ASSERT_TRUE(seed.setValue(HKEY_CURRENT_USER, "A", "x", RegValue::text("old")));
    // Removes the lock from the seed write, so no lock file exists once the folder turns
    // read-only.
    QFile::remove(m_path + ".lock");
    const QByteArray before = readAll(m_path);
    const QString folder = m_dir.path() + "/tunewell";
    // The parent stays open to others, while the folder and file below become read-only.
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(m_path).constData(), 0444), 0);

    // Root writes anywhere, so the attempt runs as an ordinary user.
    const bool quiet = inChild([&] {
        // Runs in a child as an ordinary user, since root would write regardless of the modes.
        if (::geteuid() == 0 && ::setuid(65534) != 0)
            return false;
        Registry reg;
        // Every change must fail while the old value still reads back.
        return !reg.setValue(HKEY_CURRENT_USER, "A", "x", RegValue::text("new"))
               && !reg.createKey(HKEY_CURRENT_USER, "B") && !reg.deleteKey(HKEY_CURRENT_USER, "A")
               && reg.queryValue(HKEY_CURRENT_USER, "A", "x") == RegValue::text("old");
    });
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // The child ran with the folder read-only, and its result is checked only after the folder is
    // writable again.
    EXPECT_TRUE(quiet);
    // The file on disk is unchanged byte for byte.
    EXPECT_EQ(readAll(m_path), before);

    // No folder can be made where a file stands.
    ASSERT_TRUE(writeAll(m_dir.path() + "/blocked", "x"));
    // blocked is a regular file, so no folder can be made under it.
    Registry blocked(m_dir.path() + "/blocked/tunewell/registry.reg");
    EXPECT_FALSE(blocked.setValue(HKEY_CURRENT_USER, "A", "x", RegValue::text("y")));
    // With no folder there is no file, so the read finds nothing.
    EXPECT_FALSE(blocked.queryValue(HKEY_CURRENT_USER, "A", "x"));
}

TEST_F(RegistryTest, FullDiskLeavesThePreviousFileWhole)
{
    Registry reg;
    ASSERT_TRUE(reg.setValue(HKEY_CURRENT_USER, "A", "x", RegValue::text("old")));
    const QByteArray before = readAll(m_path);
    // A file-size limit makes the write fail the way a full disk does.
    const bool failed = inChild([&] {
        // Without this, going past the size limit would send SIGXFSZ and kill the child; ignored,
        // the write fails with an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // 4096 bytes is too small for the 20000-character value, and only the soft limit is
        // lowered.
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return !Registry().setValue(HKEY_CURRENT_USER, "A", "big", RegValue::text(QString(20000, u'z')));
    });
    EXPECT_TRUE(failed);
    // The earlier file is still whole, byte for byte.
    EXPECT_EQ(readAll(m_path), before);
    // No temporary file from the failed write is left, only the lock.
    EXPECT_EQ(leftovers(), QStringList{"registry.reg.lock"});
    // This registry, in the parent, still reads the old value.
    EXPECT_EQ(reg.queryValue(HKEY_CURRENT_USER, "A", "x"), RegValue::text("old"));
}
