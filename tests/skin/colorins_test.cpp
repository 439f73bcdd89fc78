// The colour file reader, one small file per rule of the format.
#include "skin/colorins.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <initializer_list>
#include <utility>

namespace tw {
namespace {

// changes lists only the keys that differ from the defaults; an empty list means the text must
// leave every colour at its default.
struct Case {
    const char *what;
    const char *text;
    std::initializer_list<std::pair<ColourKey, SkinColour>> changes;
};

// The expected colours are the defaults with the case's changes applied, the later change winning
// for a repeated key.
SkinColours expected(const Case &c)
{
    SkinColours colours = SkinColours::defaults();
    for (const auto &[key, value] : c.changes)
        colours[key] = value;
    return colours;
}

// A "[KEY]" item takes its value from the rest of its line after a comma, or otherwise from the
// whole next line, and the value must be one number. Values are decimal or &H hex with an optional
// trailing &. Only 0 to 0xFFFFFF are taken: 16777216, -1, &H80000005 and 4294967296 all leave the
// defaults. Keys must be upper case. Quoted items keep their commas, and a key is recognised only
// as a whole item.
const Case kCases[] = {
    {"key and value on two lines, comment first",
     "; my skin\r\n[ALBUM]\r\n16777215\r\n[PLAYLIST_BACKGROUND]\r\n0\r\n",
     {{ColourKey::Album, 16777215}, {ColourKey::PlaylistBackground, 0}}},
    {"key, comma and value on one line",
     "[ALBUM],16777215\r\n[PLAYLIST_BACKGROUND],0\r\n",
     {{ColourKey::Album, 16777215}, {ColourKey::PlaylistBackground, 0}}},
    {"[KBPS],255 is red", "[KBPS],255\r\n", {{ColourKey::Kbps, 255}}},
    {"[KBPS] then 255 on the next line is red", "[KBPS]\r\n255\r\n", {{ColourKey::Kbps, 255}}},
    {"a key in lower case is no key, its value line is ignored", "[kbps]\r\n255\r\n", {}},
    {"the last item of a comment line may be a key", "; rates, [KHZ]\r\n255\r\n", {{ColourKey::Khz, 255}}},
    {"a key inside a comment item is part of the comment", ";[KHZ]\r\n255\r\n", {}},
    {"a value that is not a number changes nothing and reading goes on",
     "[ALBUM]\r\nwhite\r\n[KHZ]\r\n1\r\n",
     {{ColourKey::Khz, 1}}},
    {"the whole next line is the value, commas included", "[ALBUM]\r\n255,0\r\n", {}},
    {"the rest of the line is the value", "[ALBUM],255,0\r\n", {}},
    {"a key on the last line sets nothing", "[TIME_IN]", {}},
    {"a key on the last line with its line end sets nothing", "[TIME_IN]\r\n", {}},
    {"a key and comma on the last line sets nothing", "[TIME_IN],", {}},
    {"&H values",
     "[TIME_IN]\r\n&HFF00FF\r\n[TIME_OUT],&h0000ff&\r\n[KHZ]\r\n&H0\r\n",
     {{ColourKey::TimeIn, 0xFF00FF}, {ColourKey::TimeOut, 0xFF}, {ColourKey::Khz, 0}}},
    {"blanks around keys and values",
     "   [ALBUM]   \r\n   255   \r\n[KHZ],  +7 \r\n",
     {{ColourKey::Album, 255}, {ColourKey::Khz, 7}}},
    {"later keys override earlier ones", "[ALBUM]\r\n1\r\n[ALBUM]\r\n2\r\n", {{ColourKey::Album, 2}}},
    {"values outside 32 bits, system colours and a set high byte are ignored",
     "[ALBUM]\r\n4294967296\r\n[TRACKNAME]\r\n16777216\r\n[KBPS]\r\n-1\r\n[KHZ]\r\n&H80000005\r\n"
     "[TIME_IN]\r\n&H123456789\r\n[TIME_OUT]\r\n&H\r\n[KHZ_LABEL]\r\n12x\r\n",
     {}},
    {"a quoted key with its comma", "\"[TRACK_OF_]\",255\r\n", {{ColourKey::TrackOf, 255}}},
    {"a comma inside quotes belongs to the item", "\"x,[ALBUM]\"\r\n5\r\n", {}},
    {"line feeds alone end lines too", "[ALBUM]\n255\n[KHZ],3\n", {{ColourKey::Album, 255}, {ColourKey::Khz, 3}}},
    {"numbers and words between keys are ignored",
     "12,hello,[KBPS_LABEL]\r\n9\r\n\r\n,,\r\n[KBPS]\r\n8",
     {{ColourKey::KbpsLabel, 9}, {ColourKey::Kbps, 8}}},
    {"every key",
     "[ALBUM],1\r\n[TRACKNAME],2\r\n[TRACK_OF_],3\r\n[TIME_IN],4\r\n[TIME_OUT],5\r\n[KBPS_LABEL],6\r\n"
     "[KBPS],7\r\n[KHZ_LABEL],8\r\n[KHZ],9\r\n[PLAYLIST_BACKGROUND],10\r\n[PLAYLIST_FOREGROUND],11\r\n",
     {{ColourKey::Album, 1},
      {ColourKey::TrackName, 2},
      {ColourKey::TrackOf, 3},
      {ColourKey::TimeIn, 4},
      {ColourKey::TimeOut, 5},
      {ColourKey::KbpsLabel, 6},
      {ColourKey::Kbps, 7},
      {ColourKey::KhzLabel, 8},
      {ColourKey::Khz, 9},
      {ColourKey::PlaylistBackground, 10},
      {ColourKey::PlaylistForeground, 11}}},
    {"a byte-order mark before the first key", "\xEF\xBB\xBF[ALBUM]\r\n255\r\n", {{ColourKey::Album, 255}}},
};

// readColourIns changes the given colours in place, so each case starts from fresh defaults; the
// .value members are what get compared.
TEST(ColourFile, ReadsEachRuleOfTheFormat)
{
    for (const Case &c : kCases) {
        SkinColours colours = SkinColours::defaults();
        readColourIns(QByteArray(c.text), colours);
        EXPECT_EQ(colours.value, expected(c).value) << c.what;
    }
}

// Colour values keep red in the low byte: 255 is pure red, 0xFF0000 is pure blue, and QColor(1, 2,
// 3) converts to 0x030201.
TEST(ColourFile, ColoursKeepRedInTheLowByte)
{
    EXPECT_EQ(toQColor(255), QColor(255, 0, 0));
    EXPECT_EQ(toQColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(toQColor(skinRgb(247, 232, 147)), QColor(247, 232, 147));
    EXPECT_EQ(fromQColor(QColor(1, 2, 3)), 0x030201u);
    const SkinColours d = SkinColours::defaults();
    EXPECT_EQ(d.qcolor(ColourKey::TimeIn), QColor(187, 255, 187));
    EXPECT_EQ(d.qcolor(ColourKey::PlaylistBackground), QColor(75, 72, 104));
}

TEST(ColourFile, AFileBeyondASaneSizeIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("color.ins");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The 14 bytes are one key line and one value line, each with a CRLF.
    ASSERT_EQ(file.write("[ALBUM]\r\n255\r\n"), 14);
    file.close();
    SkinColours colours = SkinColours::defaults();
    // A readable file of normal size returns true and applies its values.
    EXPECT_TRUE(readColourInsFile(path, colours));
    EXPECT_EQ(colours[ColourKey::Album], 255u);

    // The same start in a file of 8 MB (sparse, so cheap) is no colour file.
    ASSERT_TRUE(QFile::resize(path, 8 * 1024 * 1024));
    colours = SkinColours::defaults();
    // The refusal returns false and leaves the colours equal to the defaults, so a refused file
    // changes nothing even though it starts with a valid key.
    EXPECT_FALSE(readColourInsFile(path, colours));
    EXPECT_EQ(colours, SkinColours::defaults());
}

TEST(ColourFile, MissingFileChangesNothing)
{
    QTemporaryDir dir;
    SkinColours colours = SkinColours::defaults();
    // A missing file also returns false and leaves the colours untouched.
    EXPECT_FALSE(readColourInsFile(dir.filePath("color.ins"), colours));
    EXPECT_EQ(colours, SkinColours::defaults());
}

} // namespace
} // namespace tw
