// The tunewell-tag command, run as a user would run it.
#include "mp3_fixtures.h"
#include "support/mp3gen.h"
#include "support/tagger.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace tw {
namespace {

using namespace tw::test;

// Built from the build folder at compile time, so these tests run the freshly built binary; SetUp
// stops each test early with a hint when it is absent.
const QString kTool = QStringLiteral(TW_BINARY_DIR "/src/tools/tunewell-tag/tunewell-tag");

// The order every output must follow: the JSON test matches key order in the raw text, and the
// text test matches line prefixes. The 36 names make text output 37 lines, the file name first.
const QStringList kKeys = {"ReadHeader",  "MPEGVersion", "Layer",       "CRCPresent",     "BitRate",      "SampleRate",
                           "Padding",     "PrivateBit",  "ChannelMode", "ModeExtension",  "Copyright",    "Original",
                           "Emphasis",    "FrameLength", "TotalFrames", "PlayTime",       "ValidHeader",  "TagPresent",
                           "Title",       "Artist",      "Album",       "Year",           "Comment",      "Genre",
                           "FileName",    "Path",        "FullName",    "FileAttributes", "ID3v2Present", "ID3v2Title",
                           "ID3v2Artist", "ID3v2Album",  "ID3v2Year",   "ID3v2Comment",   "ID3v2Genre",   "ID3v2Track"};

// A status of -1 means the tool did not start, did not end within the time limits, or crashed; out
// and err are then empty.
struct ToolRun {
    int status = -1;
    QByteArray out, err;
};

// Runs the tool synchronously in cwd, or in the test's own folder when cwd is empty. It allows 10
// s to start and 60 s to finish, and otherwise returns the default ToolRun.
ToolRun tool(const QStringList &args, const QString &cwd = {})
{
    QProcess p;
    if (!cwd.isEmpty())
        p.setWorkingDirectory(cwd);
    p.start(kTool, args);
    ToolRun r;
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000))
        return r;
    // The exit code means nothing after a crash, so a crash is mapped to -1 and can never pass as
    // success.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Returns an empty array when the file cannot be opened, so a comparison against saved bytes fails
// instead of aborting.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TunewellTagTest : public ::testing::Test {
protected:
    // Pins the ID3v1 code page to CP1252 so that tag bytes read the same on any machine's locale;
    // the tool inherits this process's environment.
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(kTool)) << "build the tunewell-tag target first";
        qputenv("TUNEWELL_CODEPAGE", "CP1252");
        song = dir.filePath(QStringLiteral("song.mp3"));
        // The expectations below pin the generated stream at 128 kbit/s and 44100 Hz with no
        // padding, so FrameLength is 144 × 128000 / 44100 = 417 after integer division.
        ASSERT_TRUE(makeTone(song, cbr128(1.0)));
    }
    void TearDown() override { qunsetenv("TUNEWELL_CODEPAGE"); }

    QTemporaryDir dir;
    QString song;
};

TEST_F(TunewellTagTest, JsonHasEveryPropertyInOrderWithTheClassValues)
{
    // Appends a 128-byte ID3v1 block after the audio, with NUL (the last argument) as the filler
    // of short fields.
    QByteArray bytes = readAll(song) + tagBlock("Song", "Band", "", "1999", "", 3, '\0');
    ASSERT_TRUE(writeFile(song, bytes));

    const ToolRun r = tool({QStringLiteral("--json"), song});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    // One newline means one compact JSON object per file, on a single line.
    ASSERT_EQ(r.out.count('\n'), 1);
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(r.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.constData();

    QStringList keys;
    // QJsonObject keeps its keys sorted, so order can only be checked in the raw text; values are
    // followed by commas, not colons, so only keys match.
    const QRegularExpression key(QStringLiteral("\"(\\w+)\":"));
    for (auto it = key.globalMatch(QString::fromUtf8(r.out)); it.hasNext();)
        keys << it.next().captured(1);
    EXPECT_EQ(keys, kKeys);

    // Some numeric properties come back as strings and others as JSON numbers; boolean flags use
    // -1 for true and 0 for false.
    EXPECT_EQ(o["ReadHeader"], QString());
    EXPECT_EQ(o["MPEGVersion"], QStringLiteral("1.0"));
    EXPECT_EQ(o["BitRate"], QStringLiteral("128"));
    EXPECT_EQ(o["SampleRate"], QStringLiteral("44100"));
    EXPECT_EQ(o["Padding"], QStringLiteral("0"));
    EXPECT_EQ(o["Emphasis"], QStringLiteral("None     ")); // blanks kept
    EXPECT_EQ(o["ValidHeader"], QStringLiteral("True"));
    EXPECT_EQ(o["CRCPresent"], 0);
    EXPECT_EQ(o["Original"], -1);
    EXPECT_EQ(o["FrameLength"], 417);
    EXPECT_TRUE(o["PlayTime"].isDouble());
    EXPECT_EQ(o["TagPresent"], -1);
    // The 30-byte title field keeps its filler, so "Song" is followed by 26 NULs.
    EXPECT_EQ(o["Title"], QStringLiteral("Song") + QString(26, QChar(0))); // NULs kept
    EXPECT_EQ(o["Year"], QStringLiteral("1999"));
    EXPECT_EQ(o["Genre"], QStringLiteral("Unknown"));
    EXPECT_EQ(o["FileName"], QStringLiteral("song.mp3"));
    EXPECT_EQ(o["Path"], dir.path() + u'/');
    EXPECT_EQ(o["FullName"], song);
    EXPECT_EQ(o["FileAttributes"], QStringLiteral("Normal"));
}

TEST_F(TunewellTagTest, TextListsTheSamePropertiesUnderTheFileName)
{
    // Run with a relative name in the song's folder: the first line repeats the name as given, and
    // FullName still shows the absolute path.
    const ToolRun r = tool({QStringLiteral("song.mp3")}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err.constData();
    // SkipEmptyParts drops only the empty piece after the final newline, since every property line
    // starts with its key.
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kKeys.size() + 1);
    EXPECT_EQ(lines[0], QStringLiteral("song.mp3"));
    for (qsizetype i = 0; i < kKeys.size(); ++i)
        EXPECT_TRUE(lines[i + 1].startsWith(kKeys[i] + QStringLiteral(": "))) << lines[i + 1].toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("BitRate: 128")));
    EXPECT_TRUE(lines.contains(QStringLiteral("FullName: ") + song));
}

TEST_F(TunewellTagTest, TextOutputDropsPaddingAndEscapesControlCharacters)
{
    // NUL padding, an escape sequence that would clear the screen, a line
    // break that would forge a line, in the tag and in the file name.
    const QString odd = dir.filePath(QStringLiteral("new\nline\x1b[2J.mp3"));
    QByteArray bytes =
        readAll(song)
        + tagBlock("Song", "Band\x1b[2J", "One\nFileName: forged", "1999", QByteArray("a\0b\x7f\\", 5), 3, '\0');
    ASSERT_TRUE(writeFile(odd, bytes));

    const ToolRun text = tool({QStringLiteral("new\nline\x1b[2J.mp3")}, dir.path());
    ASSERT_EQ(text.status, 0) << text.err.constData();
    EXPECT_FALSE(text.out.contains('\0'));
    EXPECT_FALSE(text.out.contains('\x1b'));
    EXPECT_FALSE(text.out.contains('\x7f'));
    const QList<QByteArray> lines = text.out.split('\n');
    // 38 pieces are the name line, 36 property lines and the empty piece after the last newline,
    // so the newlines in the album and the file name were escaped, not printed.
    ASSERT_EQ(lines.size(), kKeys.size() + 2) << text.out.constData(); // the last line ends the output
    // Control bytes become \x followed by two lowercase hex digits.
    EXPECT_EQ(lines[0], "new\\x0aline\\x1b[2J.mp3");
    // The title's trailing filler NULs are dropped in text mode, while a NUL inside the comment is
    // shown as \x00.
    EXPECT_TRUE(lines.contains("Title: Song"));
    EXPECT_TRUE(lines.contains("Artist: Band\\x1b[2J"));
    EXPECT_TRUE(lines.contains("Album: One\\x0aFileName: forged"));
    // The input comment is a, NUL, b, 0x7f and one backslash; the backslash is doubled so that a
    // real "\x1b" in a tag cannot look like an escape.
    EXPECT_TRUE(lines.contains("Comment: a\\x00b\\x7f\\\\")); // NULs inside a text stay visible
    EXPECT_TRUE(lines.contains("FileName: new\\x0aline\\x1b[2J.mp3"));
    // The forged "FileName:" stays inside the Album line, so the real one is the only line that
    // starts with it.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const QByteArray &l) { return l.startsWith("FileName: "); }),
              1);

    // JSON keeps every byte, escaped the JSON way.
    const ToolRun json = tool({QStringLiteral("--json"), odd});
    ASSERT_EQ(json.status, 0) << json.err.constData();
    EXPECT_FALSE(json.out.contains('\x1b'));
    const QJsonObject o = QJsonDocument::fromJson(json.out).object();
    EXPECT_EQ(o["Title"], QStringLiteral("Song") + QString(26, QChar(0)));
    EXPECT_EQ(o["Artist"], QStringLiteral("Band\x1b[2J") + QString(22, QChar(0)));
    EXPECT_EQ(o["FileName"], QStringLiteral("new\nline\x1b[2J.mp3"));
}

TEST_F(TunewellTagTest, SettingAndRemovingATagRoundTrips)
{
    // A name with blanks that begins with "-", given after "--".
    const QString odd = dir.filePath(QStringLiteral("-odd name.mp3"));
    ASSERT_TRUE(QFile::copy(song, odd));
    const QByteArray original = readAll(odd);

    // The arguments cover the "--artist=value" form, a value starting with "-" taken as the
    // comment rather than an option, and "--" ending options so that "-odd name.mp3" is read as a
    // file.
    const ToolRun set = tool({QStringLiteral("--json"), QStringLiteral("--title"), QStringLiteral("Café"),
                              QStringLiteral("--artist=The Band"), QStringLiteral("--album"), QStringLiteral("First"),
                              QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--comment"),
                              QStringLiteral("-dash"), QStringLiteral("--"), QStringLiteral("-odd name.mp3")},
                             dir.path());
    ASSERT_EQ(set.status, 0) << set.err.constData();
    const QJsonObject o = QJsonDocument::fromJson(set.out).object();
    EXPECT_EQ(o["Title"], QStringLiteral("Café"));
    EXPECT_EQ(o["Artist"], QStringLiteral("The Band"));
    EXPECT_EQ(o["Album"], QStringLiteral("First"));
    EXPECT_EQ(o["Year"], QStringLiteral("2024"));
    EXPECT_EQ(o["Comment"], QStringLiteral("-dash"));
    const QByteArray tagged = readAll(odd);
    // The song had no tag, so setting one appends exactly one 128-byte block.
    ASSERT_EQ(tagged.size(), original.size() + 128);
    // Under CP1252 "Café" is stored with the single byte 0xE9. The expected block gets 255 as its
    // genre argument because no genre was given.
    EXPECT_EQ(tagged.right(128), tagBlock("Caf\xE9", "The Band", "First", "2024", "-dash", 255));

    const ToolRun removed = tool({QStringLiteral("--remove-tag"), QStringLiteral("--"), odd});
    ASSERT_EQ(removed.status, 0) << removed.err.constData();
    // Removing the tag restores the file byte for byte.
    EXPECT_EQ(readAll(odd), original);

    // Removing a tag that is not there still exits 0 but says so on stderr.
    const ToolRun again = tool({QStringLiteral("--remove-tag"), odd});
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(again.err.contains("no ID3v1 tag"));
}

TEST_F(TunewellTagTest, Id3v2FieldsBesideId3v1AndTheTruthAboutVbr)
{
    // A VBR file of known length with an ID3v2.4 tag and an ID3v1 tag.
    const QString vbr = dir.filePath(QStringLiteral("vbr.mp3"));
    ASSERT_TRUE(makeTone(vbr, vbrXing(32.0)));
    QString out;
    // The Python script writes an ID3v2.4 tag only (v1=0) with UTF-8 frames (encoding=3); the
    // ID3v1 block is appended by hand afterwards.
    ASSERT_TRUE(runTagger(QStringLiteral("import sys\n"
                                         "from mutagen.id3 import ID3, TIT2, TPE1, TRCK\n"
                                         "t = ID3()\n"
                                         "t.add(TIT2(encoding=3, text='\\u543b\\u522b'))\n"
                                         "t.add(TPE1(encoding=3, text='Bj\\xf6rk'))\n"
                                         "t.add(TRCK(encoding=3, text='4/9'))\n"
                                         "t.save(sys.argv[1], v1=0, v2_version=4)\n"),
                          {vbr}, &out))
        << out.toStdString();
    QFile f(vbr);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(tagBlock("Old title", "Old band"));
    f.close();

    const ToolRun r = tool({QStringLiteral("--json"), vbr});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    // Each tag version has its own properties: Title comes from ID3v1, the ID3v2 fields from the
    // ID3v2 frames.
    EXPECT_EQ(o["Title"], QStringLiteral("Old title"));
    EXPECT_EQ(o["ID3v2Present"], -1);
    EXPECT_EQ(o["ID3v2Title"], QStringLiteral("吻别"));
    EXPECT_EQ(o["ID3v2Artist"], QStringLiteral("Björk"));
    // The track text "4/9" gives the JSON number 4, the part before the slash.
    EXPECT_EQ(o["ID3v2Track"], 4);
    // The frames its header states, not the file's size over the first
    // frame's rate: 32 s and the encoder's delay and padding.
    EXPECT_NEAR(o["PlayTime"].toDouble(), 32.0, 0.1);
    // BitRate is a string that may carry blanks, hence trimmed before the conversion.
    const int average = o["BitRate"].toString().trimmed().toInt();
    EXPECT_NEAR(average, (f.size() - 128) * 8 / 32.0 / 1000.0, 3.0) << "the average, tags left out";

    // A file without ID3v2 still lists every ID3v2 key, with 0 and empty values.
    const ToolRun plain = tool({song});
    EXPECT_TRUE(plain.out.contains("ID3v2Present: 0\n"));
    EXPECT_TRUE(plain.out.contains("ID3v2Title: \n"));
}

TEST_F(TunewellTagTest, SetsAttributes)
{
    // "R" is the read-only letter: FileAttributes echoes it and the owner loses write permission.
    const ToolRun r = tool({QStringLiteral("--json"), QStringLiteral("--attributes"), QStringLiteral("R"), song});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    EXPECT_EQ(QJsonDocument::fromJson(r.out).object()["FileAttributes"], QStringLiteral("R"));
    EXPECT_FALSE(QFileInfo(song).permissions() & QFile::WriteOwner);
}

TEST_F(TunewellTagTest, AMissingFileIsReportedAndTheOthersAreStillHandled)
{
    // The bad names are a missing file and a folder, placed around a good file.
    const ToolRun r = tool(
        {QStringLiteral("--json"), QStringLiteral("missing.mp3"), QStringLiteral("song.mp3"), dir.path()}, dir.path());
    // Status 1 reports that some file failed, yet the file after the missing one is still printed,
    // as the only JSON line.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("missing.mp3: no such file")) << r.err.constData();
    EXPECT_TRUE(r.err.contains("is a folder")) << r.err.constData();
    EXPECT_EQ(r.out.count('\n'), 1);
    EXPECT_EQ(QJsonDocument::fromJson(r.out).object()["FileName"], QStringLiteral("song.mp3"));
}

TEST_F(TunewellTagTest, BadUsageExitsWithStatusTwo)
{
    // The cases are no arguments at all, options without a file, unknown long and short options,
    // an option missing its value, and removal combined with setting a field.
    const QList<QStringList> cases = {
        {},
        {QStringLiteral("--json")},
        {QStringLiteral("--bogus"), song},
        {QStringLiteral("-x"), song},
        {song, QStringLiteral("--title")},
        {QStringLiteral("--remove-tag"), QStringLiteral("--title"), QStringLiteral("T"), song},
    };
    const QByteArray before = readAll(song);
    for (const QStringList &args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const ToolRun r = tool(args);
        // Every usage error exits 2, prints the usage line on stderr and nothing on stdout.
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains("usage: tunewell-tag")) << r.err.constData();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // No case may have touched the file, not even the one that names a title.
    EXPECT_EQ(readAll(song), before);
}

} // namespace
} // namespace tw
