// The player's contract as the rest of the program relies on it, played
// into the silent sink (real speed, no sound server needed).
#include "mediaplayer_harness.h"

#include "support/mp3gen.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tw;
using namespace tw::test;

class PlayerContract : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qputenv("TUNEWELL_AUDIO", "null");
        ensureCoreApp();
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
        cbr = dir->filePath("cbr 2s.mp3");
        vbr = dir->filePath("vbr 4s.mp3");
        shortCbr = dir->filePath("short.mp3");
        ASSERT_TRUE(makeTone(cbr, cbr128(2.0)));
        ASSERT_TRUE(makeTone(vbr, vbrXing(4.0)));
        ASSERT_TRUE(makeTone(shortCbr, cbr128(1.5)));
    }
    static void TearDownTestSuite() { dir.reset(); }

    void SetUp() override
    {
        player = std::make_unique<MediaPlayer>();
        log.attach(*player);
    }

    void openAndWait(const QString &path)
    {
        player->setFileName(path);
        ASSERT_EQ(player->FileName(), path);
        ASSERT_TRUE(log.waitFor("stream", 5000)) << log.events.join(", ").toStdString();
    }

    static std::unique_ptr<QTemporaryDir> dir;
    static QString cbr, vbr, shortCbr;
    std::unique_ptr<MediaPlayer> player;
    EventLog log;
};

std::unique_ptr<QTemporaryDir> PlayerContract::dir;
QString PlayerContract::cbr, PlayerContract::vbr, PlayerContract::shortCbr;

TEST_F(PlayerContract, NothingOpenReadsNegative)
{
    EXPECT_EQ(player->FileName(), "");
    EXPECT_LT(player->Duration(), 0);
    EXPECT_LT(player->CurrentPosition(), 0);
    EXPECT_EQ(player->PlayState(), 0);
    player->Play();
    EXPECT_EQ(player->PlayState(), 0);
    pumpFor(100);
    EXPECT_TRUE(log.events.isEmpty());
}

TEST_F(PlayerContract, RefusedFilesReadBackEmptyAndRaiseNoStreamEvents)
{
    QByteArray noise(200000, '\0');
    QRandomGenerator rng(4711);
    for (auto &b : noise)
        b = char(rng.bounded(256));
    QByteArray id3Garbage("ID3\x03\x00\x00\x00\x00\x02\x00", 10);
    id3Garbage += QByteArray(256, 'x') + "plain words, no audio";
    ASSERT_TRUE(writeFile(dir->filePath("empty.mp3"), {}));
    ASSERT_TRUE(writeFile(dir->filePath("text.mp3"), "just some text\n"));
    ASSERT_TRUE(writeFile(dir->filePath("noise.mp3"), noise));
    ASSERT_TRUE(writeFile(dir->filePath("tagonly.mp3"), id3Garbage));

    // An open file is closed by a refused one.
    openAndWait(cbr);
    for (const char *name : {"missing.mp3", "empty.mp3", "text.mp3", "noise.mp3", "tagonly.mp3", "."}) {
        player->setFileName(dir->filePath(name));
        EXPECT_EQ(player->FileName(), "") << name;
        EXPECT_LT(player->Duration(), 0) << name;
        EXPECT_LT(player->CurrentPosition(), 0) << name;
        player->Play();
        EXPECT_EQ(player->PlayState(), 0) << name;
    }
    pumpFor(400);
    EXPECT_EQ(log.events, QStringList{"stream"});
}

TEST_F(PlayerContract, AcceptedFileAnnouncesItsExactDuration)
{
    player->setFileName(vbr);
    EXPECT_EQ(player->FileName(), vbr);
    EXPECT_LT(player->Duration(), 0); // not known until NewStream
    EXPECT_DOUBLE_EQ(player->CurrentPosition(), 0);
    ASSERT_TRUE(log.waitFor("stream", 5000));
    EXPECT_NEAR(player->Duration(), 4.0, 0.05);
    EXPECT_EQ(log.events, QStringList{"stream"});
}

TEST_F(PlayerContract, StatesChangeAtOnceAndTheirEventsComeQueuedInOrder)
{
    openAndWait(vbr);
    log.events.clear();
    player->Play();
    EXPECT_EQ(player->PlayState(), 2);
    EXPECT_TRUE(log.events.isEmpty()) << "an event came from inside the call";
    pumpFor(300);
    player->Pause();
    EXPECT_EQ(player->PlayState(), 1);
    pumpFor(100);
    player->Play();
    EXPECT_EQ(player->PlayState(), 2);
    player->Play(); // already playing: nothing
    pumpFor(100);
    player->Stop();
    EXPECT_EQ(player->PlayState(), 0);
    EXPECT_DOUBLE_EQ(player->CurrentPosition(), 0);
    pumpFor(100);
    player->Pause(); // stopped: nothing
    player->Stop();  // already stopped: no event
    pumpFor(100);
    EXPECT_EQ(log.events, (QStringList{"state 0>2", "state 2>1", "state 1>2", "state 2>0"}));
    EXPECT_FALSE(log.nested);
}

// Positions against a running clock: never ahead of it, and on their way
// (how far behind depends on how busy the machine is, so that is waited for).
TEST_F(PlayerContract, PositionFollowsPlayPauseAndSeekInVbr)
{
    openAndWait(vbr);
    QElapsedTimer clock;
    player->Play();
    clock.start();
    ASSERT_TRUE(waitFor([&] { return player->CurrentPosition() >= 0.5; }, 5000));
    double read = player->CurrentPosition();
    EXPECT_LE(read, clock.elapsed() / 1000.0 + 0.02);

    player->setCurrentPosition(2.5);
    // The new place at once; playing, the engine may already have run on
    // from it by the time it is read.
    EXPECT_GE(player->CurrentPosition(), 2.5);
    EXPECT_LT(player->CurrentPosition(), 2.55);
    clock.restart();
    player->setCurrentPosition(2.5);
    read = player->CurrentPosition();
    EXPECT_GE(read, 2.5 - 0.001);                            // within a sample of the seek...
    EXPECT_LE(read, 2.5 + clock.elapsed() / 1000.0 + 0.001); // ...and what has played since
    ASSERT_TRUE(waitFor([&] { return player->CurrentPosition() >= 2.8; }, 5000));
    read = player->CurrentPosition();
    EXPECT_LE(read, 2.5 + clock.elapsed() / 1000.0 + 0.02);

    player->Pause();
    const double held = player->CurrentPosition();
    pumpFor(300);
    EXPECT_NEAR(player->CurrentPosition(), held, 0.01);
    player->setCurrentPosition(1.0); // seeking while paused stays paused
    EXPECT_DOUBLE_EQ(player->CurrentPosition(), 1.0);
    pumpFor(200);
    EXPECT_NEAR(player->CurrentPosition(), 1.0, 0.01);
    EXPECT_EQ(player->PlayState(), 1);

    player->Stop();
    EXPECT_DOUBLE_EQ(player->CurrentPosition(), 0);
    pumpFor(200);
    EXPECT_DOUBLE_EQ(player->CurrentPosition(), 0);
}

TEST_F(PlayerContract, EndOfStreamOnceAfterThePlayOut)
{
    openAndWait(shortCbr);
    const double duration = player->Duration();
    QElapsedTimer clock;
    player->Play();
    clock.start();
    ASSERT_TRUE(log.waitFor("end", 5000));
    // Not before it has all been heard (how long after depends on the machine).
    EXPECT_GE(clock.elapsed() / 1000.0, duration - 0.05);
    pumpFor(500);
    EXPECT_EQ(log.events, (QStringList{"stream", "state 0>2", "state 2>0", "end"}));
    EXPECT_EQ(player->PlayState(), 0);
    EXPECT_DOUBLE_EQ(player->CurrentPosition(), 0);

    // The file stays open: it plays again.
    player->Play();
    ASSERT_TRUE(log.waitFor("end", 5000, 2));
}

TEST_F(PlayerContract, PositionBeyondTheDurationEndsTheTrack)
{
    openAndWait(vbr);
    player->Play();
    pumpFor(200);
    player->setCurrentPosition(player->Duration() + 5);
    ASSERT_TRUE(log.waitFor("end", 5000));
    pumpFor(300);
    EXPECT_EQ(log.count("end"), 1);
    EXPECT_EQ(player->PlayState(), 0);
}

TEST_F(PlayerContract, DoubleSpeedHalvesTheWallTime)
{
    openAndWait(vbr);
    player->setRate(2.0);
    QElapsedTimer clock;
    player->Play();
    clock.start();
    // Never ahead of twice the clock, and on its way.
    ASSERT_TRUE(waitFor([&] { return player->CurrentPosition() >= 1.0; }, 5000));
    const double read = player->CurrentPosition();
    EXPECT_LE(read, 2 * clock.elapsed() / 1000.0 + 0.04);
    ASSERT_TRUE(log.waitFor("end", 8000));
    // Four seconds of sound end after two, well before the four that normal
    // speed takes (a busy machine only adds a little).
    const double took = clock.elapsed() / 1000.0;
    EXPECT_GE(took, 2.0 - 0.05);
    EXPECT_LT(took, 3.5);
}

TEST_F(PlayerContract, RateBackToNormalGoesOnFromWhereItWas)
{
    openAndWait(vbr);
    player->setRate(2.0);
    player->Play();
    ASSERT_TRUE(waitFor([&] { return player->CurrentPosition() >= 1.0; }, 5000));
    player->setRate(1.0);
    QElapsedTimer clock;
    clock.start();
    const double at = player->CurrentPosition();
    EXPECT_GE(at, 1.0 - 0.05); // not back to the start
    // On from there at the clock's pace, no longer twice it.
    ASSERT_TRUE(waitFor([&] { return player->CurrentPosition() >= at + 0.5; }, 5000));
    EXPECT_LE(player->CurrentPosition(), at + clock.elapsed() / 1000.0 + 0.05);
}

TEST_F(PlayerContract, NewFileWhilePlayingStopsThenAnnouncesTheStream)
{
    openAndWait(vbr);
    player->Play();
    pumpFor(200);
    log.events.clear();
    player->setFileName(cbr);
    EXPECT_EQ(player->PlayState(), 0);
    EXPECT_DOUBLE_EQ(player->CurrentPosition(), 0);
    ASSERT_TRUE(log.waitFor("stream", 5000));
    EXPECT_EQ(log.events, (QStringList{"state 2>0", "stream"}));
    EXPECT_NEAR(player->Duration(), 2.0, 0.05);
}

TEST_F(PlayerContract, EmptyNameAfterAStopClosesTheFile)
{
    openAndWait(cbr);
    player->Play();
    pumpFor(100);
    player->Stop();
    player->setFileName("");
    EXPECT_EQ(player->FileName(), "");
    EXPECT_LT(player->Duration(), 0);
    EXPECT_LT(player->CurrentPosition(), 0);
    player->Play();
    EXPECT_EQ(player->PlayState(), 0);
    pumpFor(300);
    EXPECT_EQ(log.events, (QStringList{"stream", "state 0>2", "state 2>0"}));
}

TEST_F(PlayerContract, PropertiesReadBackClamped)
{
    const struct {
        int set, volume, balance;
    } cases[] = {{0, 0, 0}, {-500, -500, -500}, {100, 0, 100}, {-20000, -10000, -10000}, {20000, 0, 10000}};
    for (const auto &c : cases) {
        player->setVolume(c.set);
        player->setBalance(c.set);
        EXPECT_EQ(player->Volume(), c.volume) << c.set;
        EXPECT_EQ(player->Balance(), c.balance) << c.set;
    }
    player->setMute(true);
    EXPECT_TRUE(player->Mute());
    player->setRate(2.0);
    EXPECT_DOUBLE_EQ(player->Rate(), 2.0);
    player->setProperty15(0);
    EXPECT_DOUBLE_EQ(player->Property15(), 0);
    player->setProperty15(7.5);
    EXPECT_DOUBLE_EQ(player->Property15(), 7.5);
}

// The sound settings tell their listeners at once, once per real change:
// never for a value that clamps to the one already set.
TEST_F(PlayerContract, SoundChangesAreToldOnceAndOnlyWhenReal)
{
    int told = 0;
    QObject::connect(player.get(), &MediaPlayer::soundChanged, player.get(), [&] { ++told; });
    const struct {
        const char *what;
        std::function<void()> set;
        int told; // the count after it
    } steps[] = {
        {"volume unchanged", [&] { player->setVolume(0); }, 0},
        {"volume above full, clamped to it", [&] { player->setVolume(300); }, 0},
        {"volume down", [&] { player->setVolume(-1200); }, 1},
        {"volume the same again", [&] { player->setVolume(-1200); }, 1},
        {"volume below the floor", [&] { player->setVolume(-30000); }, 2},
        {"volume below the floor again", [&] { player->setVolume(-20000); }, 2},
        {"balance unchanged", [&] { player->setBalance(0); }, 2},
        {"balance left", [&] { player->setBalance(-50); }, 3},
        {"balance beyond the limit", [&] { player->setBalance(20000); }, 4},
        {"balance at the limit", [&] { player->setBalance(10000); }, 4},
        {"mute", [&] { player->setMute(true); }, 5},
        {"mute again", [&] { player->setMute(true); }, 5},
        {"sound back", [&] { player->setMute(false); }, 6},
        {"rate, not a sound setting", [&] { player->setRate(2.0); }, 6},
    };
    for (const auto &s : steps) {
        s.set();
        EXPECT_EQ(told, s.told) << s.what; // synchronous: no event loop has run
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 6) << "nothing comes later through the event loop";
}

TEST_F(PlayerContract, BigFileIsAcceptedWithoutWaitingForTheScan)
{
    // 300 pieces of a tagless 2-second file: about 10 minutes, 9.6 MB.
    const QString piece = dir->filePath("piece.mp3");
    ToneSpec spec = cbr128(2.0);
    spec.lameArgs << "-t";
    ASSERT_TRUE(makeTone(piece, spec));
    QFile in(piece);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const QString big = dir->filePath("big.mp3");
    ASSERT_TRUE(writeFile(big, bytes.repeated(300)));
    // The name is taken at once and the length comes later, from the scan
    // behind it (how long the call takes: bench_player).
    player->setFileName(big);
    EXPECT_EQ(player->FileName(), big);
    EXPECT_LT(player->Duration(), 0);
    ASSERT_TRUE(log.waitFor("stream", 10000));
    EXPECT_GT(player->Duration(), 600.0);
    EXPECT_LT(player->Duration(), 615.0); // each piece brings its padding
}

// The file named next follows at the end, told as an end; it plays on only
// if the end's handler takes it up (by opening it, as the program does,
// after a restart to 0 under repeat), however long the handler takes.
// A file at another sample rate follows as well; one that cannot follow
// (not audio) ends the current one as if none was named.
TEST_F(PlayerContract, TheNextFileFollowsAndPlaysOnWhenTakenUp)
{
    const QString mpeg2File = dir->filePath("mpeg2.mp3"), text = dir->filePath("text.mp3");
    ASSERT_TRUE(makeTone(mpeg2File, mpeg2(1.0)));
    ASSERT_TRUE(writeFile(text, "not audio\n"));
    enum Handler { TakeUp, RestartAndTakeUp, Nothing };
    const struct {
        QString next;
        Handler handler;
        bool follows;
    } cases[] = {
        {cbr, TakeUp, true},   {shortCbr, RestartAndTakeUp, true}, {cbr, Nothing, true}, {mpeg2File, TakeUp, true},
        {text, TakeUp, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.next.toStdString() + " handler " + std::to_string(c.handler));
        auto p = std::make_unique<MediaPlayer>();
        EventLog events;
        events.attach(*p);
        QString openAtEnd;
        QObject::connect(p.get(), &MediaPlayer::EndOfStream, [&] {
            openAtEnd = p->FileName();
            if (c.handler == Nothing)
                return;
            QThread::msleep(300); // a handler that takes its time
            if (c.handler == RestartAndTakeUp)
                p->setCurrentPosition(0);
            p->setFileName(c.next);
            p->Play();
        });
        p->setFileName(shortCbr);
        ASSERT_TRUE(events.waitFor("stream", 5000));
        p->setNextFileName(c.next);
        EXPECT_EQ(p->NextFileName(), c.next);
        p->Play();
        ASSERT_TRUE(events.waitFor("end", 5000));
        EXPECT_EQ(openAtEnd, c.follows ? c.next : shortCbr);
        pumpFor(100);
        EXPECT_EQ(p->NextFileName(), "");
        if (c.handler == Nothing) {
            EXPECT_EQ(p->PlayState(), 0);
            pumpFor(300);
            EXPECT_DOUBLE_EQ(p->CurrentPosition(), 0);
            EXPECT_EQ(events.count("end"), 1);
            continue;
        }
        if (c.next == text) {
            EXPECT_EQ(p->FileName(), ""); // refused when opened
            continue;
        }
        EXPECT_EQ(p->FileName(), c.next);
        EXPECT_EQ(p->PlayState(), 2);
        // Went on through the handler's time, or started when opened.
        if (c.follows)
            EXPECT_GT(p->CurrentPosition(), 0.25);
        else
            EXPECT_LT(p->CurrentPosition(), 0.25);
        ASSERT_TRUE(events.waitFor("stream", 2000, 2));
        EXPECT_GT(p->Duration(), 0.9);
    }
}
