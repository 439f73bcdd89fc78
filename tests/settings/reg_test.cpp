/*
 * Tests a registry-style store kept in a file, Registry::defaultPath(), covering text read back by
 * GetRegValue after SetRegValue or a typed Registry::setValue, key deletion, and silent failure.
 * Each test gets a fresh temporary folder as XDG_CONFIG_HOME, which the file's location follows,
 * as the last test relies on. The table test deletes the file before each case, so every row sees
 * only its own write. None of the free functions report errors: a missing value, a missing key or
 * an unusable folder all read back as kNotFound.
 */
#include "settings/reg.h"
#include "settings/regkeys.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tw;
using namespace tw::regkeys;

namespace {

// The fixture is built again for each test, so each one gets its own empty folder. A failed ASSERT
// in SetUp stops the test before its body runs.
class RegTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    }
    QTemporaryDir m_dir;
};

// Writes a typed RegValue directly through Registry, skipping SetRegValue's conversion, for dword,
// binary and raw type codes. The ASSERT_TRUE here only returns from this helper, not from the
// test.
void putRaw(const QString &name, const RegValue &value)
{
    ASSERT_TRUE(Registry().setValue(HKEY_LOCAL_MACHINE, kAppKey, name, value));
}

} // namespace

TEST_F(RegTest, ValuesReadBackAsText)
{
    // Each row names the case, the write it performs, the value name to read back and the text
    // expected.
    const struct {
        const char *what;
        std::function<void()> write;
        QString name;
        QString expected;
    } cases[] = {
        {"missing value", [] { SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, kLeft, REG_SZ, 1); }, kTop, kNotFound},
        {"missing key", [] {}, kTop, kNotFound},
        {"position", [] { SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, kTop, REG_SZ, 2880); }, kTop, "2880"},
        {"style option", [] { SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, kStyleOption, REG_SZ, -1); }, kStyleOption,
         "-1"},
        {"text", [] { SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, "T", REG_SZ, QString("/home/ann/专辑.bmp")); }, "T",
         "/home/ann/专辑.bmp"},
        {"empty text", [] { SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, "T", REG_SZ, QString()); }, "T", ""},
        {"other type codes store the whole text",
         [] { SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, "T", REG_BINARY, "abc"); }, "T", "abc"},
        {"dword 5", [] { putRaw("D", RegValue::dword(5)); }, "D", "005"},
        {"dword 0", [] { putRaw("D", RegValue::dword(0)); }, "D", "000"},
        {"dword 1234", [] { putRaw("D", RegValue::dword(1234)); }, "D", "1234"},
        {"dword all bits unsigned", [] { putRaw("D", RegValue::dword(0xffffffffu)); }, "D", "4294967295"},
        {"dword written", [] { SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, "D", REG_DWORD, 42); }, "D", "042"},
        {"dword from text", [] { SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, "D", REG_DWORD, "7"); }, "D", "007"},
        {"dword of -1", [] { SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, "D", REG_DWORD, -1); }, "D", "4294967295"},
        {"dword of no number is not written", [] { SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, "D", REG_DWORD, "abc"); },
         "D", kNotFound},
        {"binary", [] { putRaw("B", RegValue::binary(QByteArray("\x0a\xff", 2))); }, "B", "0AFF"},
        {"binary small digits", [] { putRaw("B", RegValue::binary(QByteArray("\x01\xab", 2))); }, "B", "01AB"},
        {"other type drops its terminator",
         [] {
             // Raw type code 2 with a trailing NUL byte: the terminator is dropped on reading,
             // giving "ab".
             putRaw("X", RegValue{2, QByteArray("ab\0", 3)});
         },
         "X", "ab"},
        {"2047 characters fit", [] { SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, "L", REG_SZ, QString(2047, u'a')); }, "L",
         QString(2047, u'a')},
        {"2048 characters do not", [] { SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, "L", REG_SZ, QString(2048, u'a')); },
         "L", kNotFound},
        {"3000 characters", [] { SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, "L", REG_SZ, QString(3000, u'a')); }, "L",
         kNotFound},
        {"long binary", [] { putRaw("B", RegValue::binary(QByteArray(2049, '\1'))); }, "B", kNotFound},
    };
    // Removing the file first means a value left by an earlier row can never satisfy a later
    // lookup.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(Registry::defaultPath());
        c.write();
        // The table fixes the text forms. A dword is padded to at least three digits (5 gives
        // "005", 1234 gives "1234") and read as unsigned (-1 gives "4294967295"). Binary is read
        // as uppercase hex pairs (0x0a 0xff gives "0AFF"). Text of 2047 characters comes back
        // whole, while 2048 or 3000 characters, or 2049 binary bytes, read as kNotFound.
        EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, kAppKey, c.name), c.expected);
        // The key with or without its trailing backslash is the same key.
        EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, kAppKeyToDelete, c.name), c.expected);
    }
}

TEST_F(RegTest, TheDesktopValuesAndTheVerbs)
{
    // An integer written as REG_SZ is stored as its decimal text, which is why kWallpaperStyle
    // reads back as "2".
    SetRegValue(HKEY_CURRENT_USER, kDesktopKey, kWallpaper, REG_SZ, "/usr/share/backgrounds/a b.png");
    SetRegValue(HKEY_CURRENT_USER, kDesktopKey, kWallpaperStyle, REG_SZ, 2);
    SetRegValue(HKEY_CLASSES_ROOT, kDriveVerbCommand, kDefaultValue, REG_SZ, "/opt/tunewell/tunewell %1");
    EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, kDesktopKey, kWallpaper), "/usr/share/backgrounds/a b.png");
    EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, kDesktopKey, kWallpaperStyle), "2");
    // kTileWallpaper is never written, so it reads as kNotFound even though its key exists.
    EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, kDesktopKey, kTileWallpaper), kNotFound);
    EXPECT_EQ(GetRegValue(HKEY_CLASSES_ROOT, kDriveVerbCommand, kDefaultValue), "/opt/tunewell/tunewell %1");
    // The same names under another hive are other values.
    EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, kDesktopKey, kWallpaper), kNotFound);
}

TEST_F(RegTest, DeleteTheCommandKeyBeforeItsParent)
{
    SetRegValue(HKEY_CLASSES_ROOT, kDriveVerbCommand, kDefaultValue, REG_SZ, "/opt/tunewell/tunewell %1");
    SetRegValue(HKEY_CLASSES_ROOT, kDirectoryVerbCommand, kDefaultValue, REG_SZ, "/opt/tunewell/tunewell %1");

    // A key that still has a subkey is not deleted, so the command key has to go before its verb
    // key.
    DeleteRegKey(HKEY_CLASSES_ROOT, kDriveVerb); // still has its command key: stays
    EXPECT_EQ(GetRegValue(HKEY_CLASSES_ROOT, kDriveVerbCommand, kDefaultValue), "/opt/tunewell/tunewell %1");

    DeleteRegKey(HKEY_CLASSES_ROOT, kDriveVerbCommand);
    DeleteRegKey(HKEY_CLASSES_ROOT, kDriveVerb);
    EXPECT_EQ(GetRegValue(HKEY_CLASSES_ROOT, kDriveVerbCommand, kDefaultValue), kNotFound);
    // openKey() tells key existence apart from value existence: both verb keys are gone, but their
    // "Drive\\shell" parent remains.
    const Registry reg;
    EXPECT_FALSE(reg.openKey(HKEY_CLASSES_ROOT, kDriveVerbCommand));
    EXPECT_FALSE(reg.openKey(HKEY_CLASSES_ROOT, kDriveVerb));
    EXPECT_TRUE(reg.openKey(HKEY_CLASSES_ROOT, "Drive\\shell"));
    // The folder verb is untouched.
    EXPECT_EQ(GetRegValue(HKEY_CLASSES_ROOT, kDirectoryVerbCommand, kDefaultValue), "/opt/tunewell/tunewell %1");

    // Restoring the defaults deletes the program's key with its values.
    SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, kTop, REG_SZ, 100);
    // The key here has values but no subkeys, so deleting it removes it together with its values.
    DeleteRegKey(HKEY_LOCAL_MACHINE, kAppKeyToDelete);
    EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, kAppKey, kTop), kNotFound);
    EXPECT_FALSE(reg.openKey(HKEY_LOCAL_MACHINE, kAppKey));
}

TEST_F(RegTest, NothingReportsFailure)
{
    // A config folder that cannot exist: writes go nowhere, reads find nothing.
    ASSERT_TRUE(QFile(m_dir.path() + "/file").open(QIODevice::WriteOnly));
    // XDG_CONFIG_HOME now names a regular file, so no config folder can be made under it.
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + "/file").toUtf8());
    // The write, the delete and the read below return no status; the only visible effect is that
    // the value is not found.
    SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, kTop, REG_SZ, 2880);
    DeleteRegKey(HKEY_LOCAL_MACHINE, kAppKeyToDelete);
    EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, kAppKey, kTop), kNotFound);
}
