// The ANSI code page of ID3v1 text: choice, decoding and fitting into fields.
#include "platform/codepage.h"

#include <QList>

#include <gtest/gtest.h>

namespace tw {
namespace {

// Each test starts with no locale variables set, so the host's locale cannot leak in.
class CodePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // saved and had are filled in kVars order, which TearDown relies on when it restores them
        // by index.
        for (const char *var : kVars) {
            saved.append(qgetenv(var));
            had.append(qEnvironmentVariableIsSet(var));
            qunsetenv(var);
        }
    }
    void TearDown() override
    {
        for (int i = 0; i < 4; ++i) {
            // had tells an unset variable from one set to an empty value, and TearDown puts back
            // whichever it was.
            if (had[i])
                qputenv(kVars[i], saved[i]);
            else
                qunsetenv(kVars[i]);
        }
    }
    static constexpr const char *kVars[4] = {"LC_ALL", "LC_CTYPE", "LANG", "TUNEWELL_CODEPAGE"};
    QList<QByteArray> saved;
    QList<bool> had;
};

// The language and territory decide; the encoding suffix does not, so zh_CN.UTF-8 still gives GBK.
// A bare "zh", C, POSIX and the empty locale fall back to CP1252.
TEST_F(CodePageTest, FollowsTheLocale)
{
    struct {
        const char *locale, *codePage;
    } cases[] = {
        {"zh_CN.UTF-8", "GBK"},
        {"zh_SG", "GBK"},
        {"zh_TW.UTF-8", "BIG5"},
        {"zh_HK.Big5-HKSCS", "BIG5"},
        {"ja_JP.UTF-8", "SHIFT_JIS"},
        {"ko_KR.EUC-KR", "EUC-KR"},
        {"ru_RU.UTF-8", "CP1251"},
        {"uk_UA", "CP1251"},
        {"de_DE.UTF-8@euro", "CP1252"},
        {"C.UTF-8", "CP1252"},
        {"POSIX", "CP1252"},
        {"", "CP1252"},
        {"zh", "CP1252"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(codePageForLocale(c.locale), QByteArray(c.codePage));
    }
}

// Later lines set variables of higher precedence: LC_ALL beats LC_CTYPE, which beats LANG.
// TUNEWELL_CODEPAGE beats them all, but an unknown name is ignored and the locale answer, GBK,
// returns.
TEST_F(CodePageTest, EnvironmentOrderAndOverride)
{
    qputenv("LANG", "ja_JP.UTF-8");
    EXPECT_EQ(ansiCodePage(), QByteArray("SHIFT_JIS"));
    qputenv("LC_CTYPE", "ru_RU.UTF-8");
    EXPECT_EQ(ansiCodePage(), QByteArray("CP1251"));
    qputenv("LC_ALL", "zh_CN.UTF-8");
    EXPECT_EQ(ansiCodePage(), QByteArray("GBK"));
    qputenv("TUNEWELL_CODEPAGE", "ISO-8859-7");
    EXPECT_EQ(ansiCodePage(), QByteArray("ISO-8859-7"));
    qputenv("TUNEWELL_CODEPAGE", "no-such-code-page");
    EXPECT_EQ(ansiCodePage(), QByteArray("GBK"));
}

// "Caf\xC3\xA9" is valid UTF-8 and so reads as Café even under CP1252, while the lone 0xE9 is not
// and falls to the code page. NULs are kept, and undefined or cut-off bytes become U+FFFD.
TEST_F(CodePageTest, DecodesUtf8FirstThenTheCodePage)
{
    struct {
        const char *codePage;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"CP1252", "Caf\xE9", QStringLiteral("Café")},
        {"CP1252", "Caf\xC3\xA9", QStringLiteral("Café")},
        {"CP1252", QByteArray("A\0\0", 3), QStringLiteral("A") + QString(2, QChar(0))},
        {"GBK", "\xD6\xD0\xCE\xC4", QStringLiteral("中文")},
        {"CP1251", "\xCF\xF0\xE8\xE2\xE5\xF2", QStringLiteral("Привет")},
        {"SHIFT_JIS", "\x93\xFA\x96\x7B", QStringLiteral("日本")},
        {"CP1252", "\x81x", QStringLiteral("\uFFFDx")}, // undefined in CP1252
        {"GBK", "ab\xD6", QStringLiteral("ab\uFFFD")},  // cut off inside a character
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().constData());
        qputenv("TUNEWELL_CODEPAGE", c.codePage);
        EXPECT_EQ(decodeAnsi(c.bytes), c.text);
    }
}

// The code page is used when every character fits it, otherwise UTF-8. Cutting stops at whole
// characters: GBK takes 2 bytes each, so max 5 keeps 4 bytes; UTF-8 takes 3 each, so max 8 keeps
// 6; the emoji needs 4, so max 4 leaves only "a".
TEST_F(CodePageTest, EncodesInTheCodePageWhenTheTextFitsElseUtf8)
{
    struct {
        const char *codePage;
        QString text;
        qsizetype max;
        QByteArray bytes;
    } cases[] = {
        {"CP1252", QStringLiteral("Café"), 30, "Caf\xE9"},
        {"CP1252", QStringLiteral("Café"), 3, "Caf"},
        {"GBK", QStringLiteral("中文歌"), 30, "\xD6\xD0\xCE\xC4\xB8\xE8"},
        {"GBK", QStringLiteral("中文歌"), 5, "\xD6\xD0\xCE\xC4"}, // never half a character
        {"CP1252", QStringLiteral("中文歌"), 30, "\xE4\xB8\xAD\xE6\x96\x87\xE6\xAD\x8C"},
        {"CP1252", QStringLiteral("中文歌"), 8, "\xE4\xB8\xAD\xE6\x96\x87"},
        {"CP1252", QStringLiteral("a😀b"), 4, "a"}, // a surrogate pair is one character
        {"CP1252", QStringLiteral("a😀b"), 5, "a\xF0\x9F\x98\x80"},
        {"CP1252", QStringLiteral("Ã©"), 30, "\xC3\x83\xC2\xA9"}, // CP1252 bytes would read back as "é"
        {"CP1252", QStringLiteral("x"), 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " in " + c.codePage);
        qputenv("TUNEWELL_CODEPAGE", c.codePage);
        const QByteArray bytes = encodeAnsi(c.text, c.max);
        EXPECT_EQ(bytes, c.bytes);
        // Whatever is cut off, decoding the bytes must give back a prefix of the text.
        EXPECT_TRUE(c.text.startsWith(decodeAnsi(bytes)));
    }
}

// Truncated sequences, overlong forms, surrogates and code points above U+10FFFF are all rejected;
// the last case is CP1252-style text.
TEST_F(CodePageTest, ValidUtf8)
{
    struct {
        QByteArray bytes;
        bool valid;
    } cases[] = {
        {"plain", true},
        {"\xC3\xA9", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC3", false},             // cut off
        {"\xC0\xAF", false},         // overlong
        {"\xE0\x80\xAF", false},     // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xE9t\xE9", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().constData());
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid);
    }
}

} // namespace
} // namespace tw
