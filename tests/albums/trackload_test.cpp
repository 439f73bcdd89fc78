#include "albums/random.h"
#include "albums/stepping.h"
#include "albums/trackload.h"
#include "core/keypress.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include "support/playerfixture.h"
#include "support/tagger.h"

using namespace tw;

class TrackLoad : public test::PlayerFixture {
protected:
    void open(const QString &album, const QString &file)
    {
        start();
        const int a = static_cast<int>(app->st.List1.indexOf(music.path(album)));
        ASSERT_GE(a, 0);
        OpenAlbum(*app, a);
        const int t = static_cast<int>(app->st.PlayList.indexOf(file));
        ASSERT_GE(t, 0);
        selectTrack(*app, t);
    }
};

TEST_F(TrackLoad, LabelsFallBackToFolderAndFileNames)
{
    ASSERT_TRUE(music.addLameFile("Pop/Gold/01 Intro.mp3", {"-b", "128"}));
    ASSERT_TRUE(music.addLameFile("Pop/Gold/02 Tagged.mp3", {"-b", "128", "--id3v1-only", "--tt", "The Title"}));
    ASSERT_TRUE(music.addLameFile("Pop/Gold/TRACK.MP3", {"-b", "64", "--resample", "44.1"}));
    ASSERT_TRUE(music.addLameFile("Pop/Gold/04 Full.mp3",
                                  {"-b", "128", "--id3v1-only", "--ta", "Ann", "--tl", "Gold", "--tt", "Four"}));
    ASSERT_TRUE(music.addLameFile("Pop/Gold/05 Half.mp3", {"-b", "128", "--id3v1-only", "--tl", "Gold"}));
    const struct {
        const char *file, *album, *name, *kbps;
    } rows[] = {
        {"01 Intro.mp3", "/Pop/Gold", "01 Intro", "128"},
        {"02 Tagged.mp3", "/Pop/Gold", "The Title", "128"}, // empty artist and album: the folder
        {"TRACK.MP3", "/Pop/Gold", "TRACK", "64 "},         // two-digit rate keeps its blank
        {"04 Full.mp3", "Ann - Gold", "Four", "128"},
        {"05 Half.mp3", " - Gold", "05 Half", "128"},
    };
    for (const auto &r : rows) {
        open("Pop/Gold", r.file);
        EXPECT_EQ(text(Label::LbAlbum), r.album) << r.file;
        EXPECT_EQ(text(Label::LbTrackName), r.name) << r.file;
        EXPECT_EQ(loader->windowTitle(), r.name) << r.file;
        EXPECT_EQ(text(Label::KBPS), r.kbps) << r.file;
        EXPECT_EQ(text(Label::KHZ), "44100") << r.file;
        EXPECT_EQ(loader->labelWidget(Label::LbTrackName)->toolTip(), music.path("Pop/Gold/") + r.file);
        EXPECT_EQ(loader->labelWidget(Label::LbAlbum)->toolTip(), music.path("Pop/Gold"));
    }
    EXPECT_EQ(text(Label::LbTrack), "Track 4 of 5"); // "05 Half.mp3" sorts before "TRACK.MP3"
}

// Tags as today's taggers write them: ID3v2 for each field where it has
// one, else ID3v1, else the folder and file names.
TEST_F(TrackLoad, Id3v2TextsComeFirstThenId3v1ThenTheNames)
{
    ASSERT_TRUE(music.addLameFile("Björk - Homogenic/01 - Hunter.mp3", {"-b", "128"}));
    ASSERT_TRUE(music.addLameFile("Björk - Homogenic/02.mp3", {"-b", "128", "--id3v1-only", "--tl", "V1 Album"}));
    ASSERT_TRUE(music.addLameFile("Björk - Homogenic/03.mp3", {"-b", "128"}));
    ASSERT_TRUE(music.addLameFile("Björk - Homogenic/04 Plain.mp3", {"-b", "128"}));
    // 01: v2.3 in UTF-16 only; 02: a v2.4 title over v1's album; 03: a v2
    // tag with neither artist nor album.
    const QString script = QStringLiteral(R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB
one, two, three = sys.argv[1:4]
t = ID3(); t.add(TIT2(encoding=1, text='\u543b\u522b')); t.add(TPE1(encoding=1, text='Bj\xf6rk'))
t.add(TALB(encoding=1, text='Homogenic')); t.save(one, v1=0, v2_version=3)
v1 = open(two, 'rb').read()[-128:]
t = ID3(); t.add(TIT2(encoding=3, text='One More Time')); t.save(two, v1=0, v2_version=4)
open(two, 'ab').write(v1)
t = ID3(); t.add(TIT2(encoding=3, text='Only a title')); t.save(three, v1=0, v2_version=4)
)");
    QString out;
    ASSERT_TRUE(test::runTagger(script,
                                {music.path("Björk - Homogenic/01 - Hunter.mp3"),
                                 music.path("Björk - Homogenic/02.mp3"), music.path("Björk - Homogenic/03.mp3")},
                                &out))
        << out.toStdString();
    const struct {
        const char *file, *album, *name;
    } rows[] = {
        {"01 - Hunter.mp3", "Björk - Homogenic", "吻别"},
        {"02.mp3", " - V1 Album", "One More Time"},
        {"03.mp3", "/Björk - Homogenic", "Only a title"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.file);
        open("Björk - Homogenic", QString::fromUtf8(r.file));
        EXPECT_EQ(text(Label::LbAlbum), QString::fromUtf8(r.album));
        EXPECT_EQ(text(Label::LbTrackName), QString::fromUtf8(r.name));
        EXPECT_EQ(loader->windowTitle(), QString::fromUtf8(r.name));
        EXPECT_EQ(app->shown.now().NowTitle, QString::fromUtf8(r.name));
    }
    // The playlist shows the titles too, once they are read; a track
    // without one keeps its file name.
    const QListWidget *list = loader->playList();
    ASSERT_EQ(list->count(), 4);
    ASSERT_TRUE(test::waitFor([&] { return list->item(0)->text() == "吻别"; }, 5000))
        << list->item(0)->text().toStdString();
    EXPECT_EQ(list->item(1)->text(), "One More Time");
    EXPECT_EQ(list->item(2)->text(), "Only a title");
    EXPECT_EQ(list->item(3)->text(), "04 Plain.mp3");
    EXPECT_EQ(app->st.PlayList[3], "04 Plain.mp3"); // the files themselves stay
}

TEST_F(TrackLoad, TagPaddingGoesAndControlCharactersShowAsSymbols)
{
    ASSERT_TRUE(music.addLameFile("a/song.mp3", {"-b", "128"}));
    // An ID3v1 block whose title is padded with NULs and holds a tab.
    QByteArray tag("TAG");
    tag += QByteArray("Song\tOne").leftJustified(30, '\0');
    tag += QByteArray(30, '\0') + QByteArray("Album").leftJustified(30, '\0') + QByteArray("2001")
           + QByteArray(30, '\0') + char(17);
    QFile f(music.path("a/song.mp3"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(tag);
    f.close();
    open("a", "song.mp3");
    EXPECT_EQ(text(Label::LbTrackName), "Song\u2409One");
    EXPECT_EQ(text(Label::LbAlbum), " - Album");
    EXPECT_EQ(loader->windowTitle(), "Song\u2409One");
}

TEST_F(TrackLoad, NamesThatAreNotUtf8PlayAndShowTheReplacementCharacter)
{
    ASSERT_TRUE(music.addAlbumBytes("caf\xe9 album", {"01.mp3"}));
    ASSERT_TRUE(music.addAlbumBytes("x\xff", {"caf\xe9.mp3"}));
    start();
    ASSERT_EQ(app->st.List1.size(), 2);
    for (int album : {0, 1}) {
        OpenAlbum(*app, album);
        ASSERT_EQ(app->st.PlayList.size(), 1) << album;
        // The sound engine opened the very file: it knows how long it is.
        EXPECT_TRUE(
            test::waitFor([&] { return player.PlayState() == MediaPlayer::Playing && player.Duration() > 0; }, 10000))
            << album;
    }
    EXPECT_EQ(text(Label::LbAlbum), "/x\ufffd");
    EXPECT_EQ(text(Label::LbTrackName), "caf\ufffd");
    EXPECT_EQ(loader->windowTitle(), "caf\ufffd");
    EXPECT_EQ(loader->playList()->item(0)->text(), "caf\ufffd.mp3");
    EXPECT_EQ(loader->labelWidget(Label::LbTrackName)->toolTip(), music.root() + "/x\ufffd/caf\ufffd.mp3");
}

TEST_F(TrackLoad, RatesOfATrackWithoutAHeaderAreBlank)
{
    ASSERT_TRUE(music.addLameFile("a/1.mp3", {"-b", "128"}));
    // MPEG-2 frames carry no header of the kind the reader looks for.
    ASSERT_TRUE(music.addLameFile("a/2.mp3", {"-b", "64"}, 22050));
    open("a", "1.mp3");
    EXPECT_EQ(text(Label::KBPS), "128");
    selectTrack(*app, 1);
    EXPECT_EQ(player.FileName(), music.path("a/2.mp3"));
    EXPECT_EQ(text(Label::KBPS), "");
    EXPECT_EQ(text(Label::KHZ), "");
}

TEST_F(TrackLoad, RandomCounterCountsTheWholeOrder)
{
    for (const char *a : {"x", "y", "z"})
        music.addAlbum(a, 10);
    start();
    KeyPress(*app, Cmd::RandomCollection);
    ASSERT_EQ(app->st.RandomList.size(), 30);
    NextTrack(*app);
    NextTrack(*app);
    EXPECT_EQ(text(Label::LbTrack), "Track 3 of 30");
}

TEST(DisplayText, ControlCharactersShowAsSymbolsAndPaddingGoes)
{
    const QString lone = QString(QChar(char16_t(0xDCE9))); // a byte that was not UTF-8
    const struct {
        QString in, out;
    } rows[] = {
        {QString::fromUtf8("Song\0\0\0", 7), "Song"}, // a tag field's padding
        {QString::fromUtf8("Song  \0\0", 8), "Song"},
        {"A&B <b>x</b> 歌 🎵", "A&B <b>x</b> 歌 🎵"}, // markup is text too
        {"two\nlines", "two\u2424lines"},
        {"a\r\tb\x7f\x01", "a\u240d\u2409b\u2421\u2401"},
        {QString("x") + QChar(0x85) + QChar(0x2028) + QChar(0x2029), "x\ufffd\ufffd\ufffd"},
        {"caf" + lone + ".mp3", "caf\ufffd.mp3"},
        {lone + lone, "\ufffd\ufffd"},
        {QString(QChar(char16_t(0xD83C))), "\ufffd"}, // half a pair
    };
    for (const auto &r : rows)
        EXPECT_EQ(displayText(r.in), r.out) << r.in.toStdString();
}
