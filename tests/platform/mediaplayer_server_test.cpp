// The sound server comes and goes: the player runs against a private
// PulseAudio server of its own that the test kills and starts again.
#include "mediaplayer_harness.h"

#include "support/monitor.h"
#include "support/mp3gen.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace tw;
using namespace tw::test;

namespace {

// Runs a pulseaudio daemon whose socket and runtime files live under the given directory, so a
// test can kill it and start it again; the object owns the process, and the destructor kills it if
// it still runs.
class PrivateServer {
public:
    explicit PrivateServer(const QString &dir) : m_dir(dir) {}
    ~PrivateServer() { stop(); }

    // The client address is the unix socket that start() has module-native-protocol-unix create in
    // that same directory.
    QString address() const { return "unix:" + m_dir + "/native"; }
    QString sink() const { return QStringLiteral("private_null"); }

    bool start()
    {
        // XDG_RUNTIME_DIR puts the daemon's runtime files in the private directory, and
        // PULSE_SERVER is removed so the daemon is not pointed at the address the suite exports
        // for its clients.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", m_dir);
        env.remove("PULSE_SERVER");
        m_proc.setProcessEnvironment(env);
        // -n loads no default script, so the socket and the 44100 Hz stereo null sink named by
        // sink() are what the daemon gets; an exit idle time of -1 keeps it up with no clients.
        m_proc.start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--system=no",
                                    "--load=module-native-protocol-unix socket=" + m_dir + "/native",
                                    "--load=module-null-sink sink_name=private_null rate=44100 channels=2"});
        if (!m_proc.waitForStarted(5000))
            return false;
        // A started process is not yet a listening server, so success waits up to ten seconds for
        // pactl info to answer on the socket.
        return waitFor([&] { return runProgram("pactl", {"-s", address(), "info"}); }, 10000);
    }
    void stop()
    {
        // Stopping a server that is not running, as the destructor does after TearDown, returns at
        // once.
        if (m_proc.state() == QProcess::NotRunning)
            return;
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
    // Counts the short sink-input lines, one per playback stream the server holds; -1 when pactl
    // fails, as it does while the server is down.
    int streams() const
    {
        QString out;
        if (!runProgram("pactl", {"-s", address(), "list", "short", "sink-inputs"}, &out))
            return -1;
        return int(out.split('\n', Qt::SkipEmptyParts).size());
    }

private:
    QString m_dir;
    QProcess m_proc;
};

} // namespace

class PlayerServer : public ::testing::Test {
protected:
    // One temporary directory, one 30-second tone and one server object serve the whole suite;
    // each test starts the server anew and stops it afterwards.
    static void SetUpTestSuite()
    {
        ensureCoreApp(Sound::Server);
        dir = std::make_unique<QTemporaryDir>();
        tone = dir->filePath("long.mp3");
        toneOk = makeTone(tone, cbr128(30.0));
        server = std::make_unique<PrivateServer>(dir->path());
        // Before any player (and its thread) exists.
        qputenv("PULSE_SERVER", server->address().toUtf8());
        qunsetenv("TUNEWELL_AUDIO");
    }
    static void TearDownTestSuite()
    {
        server.reset();
        dir.reset();
    }
    // Only a missing pulseaudio program skips a test; a tone that failed to encode or a server
    // that does not come up fails it.
    void SetUp() override
    {
        if (!runProgram("pulseaudio", {"--version"}))
            GTEST_SKIP() << "no pulseaudio program";
        ASSERT_TRUE(toneOk);
        ASSERT_TRUE(server->start());
        player = std::make_unique<MediaPlayer>();
        log.attach(*player);
        player->setFileName(tone);
        // Each test begins with the tone open and its NewStream seen, but not yet playing.
        ASSERT_TRUE(log.waitFor("stream", 5000));
    }
    void TearDown() override
    {
        player.reset();
        server->stop();
    }

    static std::unique_ptr<QTemporaryDir> dir;
    static std::unique_ptr<PrivateServer> server;
    static QString tone;
    static bool toneOk;
    std::unique_ptr<MediaPlayer> player;
    EventLog log;
};

std::unique_ptr<QTemporaryDir> PlayerServer::dir;
std::unique_ptr<PrivateServer> PlayerServer::server;
QString PlayerServer::tone;
bool PlayerServer::toneOk = false;

// The server killed while playing and started again: the player holds the
// place it had reached, tries again by itself, and the sound goes on from
// that place without a key pressed.
TEST_F(PlayerServer, ServerKilledWhilePlayingComesBackByItselfWhereItWas)
{
    player->Play();
    ASSERT_TRUE(waitFor([&] { return server->streams() == 1; }, 3000)) << "not playing to the server";
    ASSERT_TRUE(waitFor([&] { return player->CurrentPosition() > 1.5; }, 5000));
    // After the kill and 300 ms to settle, the position must stay within 50 ms over the next 1.5 s
    // while the state stays 2.
    server->stop();
    pumpFor(300);
    const double at = player->CurrentPosition();
    pumpFor(1500);
    EXPECT_NEAR(player->CurrentPosition(), at, 0.05) << "ran on without a sound";
    EXPECT_EQ(player->PlayState(), 2);

    ASSERT_TRUE(server->start());
    // The monitor of the restarted server's sink shows sound coming back with no further Play
    // call.
    Monitor rec;
    ASSERT_TRUE(rec.start(server->sink()));
    ASSERT_TRUE(waitFor([&] { return rec.firstLoud() >= 0; }, 5000)) << "no sound again";
    EXPECT_EQ(server->streams(), 1);
    EXPECT_EQ(player->PlayState(), 2);
    const double again = player->CurrentPosition();
    EXPECT_GE(again, at);
    EXPECT_LT(again, at + 0.6) << "not from where it was";
    ASSERT_TRUE(waitFor([&] { return player->CurrentPosition() > again + 0.5; }, 3000));
    // Across the loss and the return, no EndOfStream, Error or change from state 2 to 0 may be
    // logged.
    EXPECT_EQ(log.count("end") + log.count("error") + log.count("state 2>0"), 0) << log.events.join(", ").toStdString();
}

// The server is connected to as the player comes up, before anything is
// played: the first sound then waits for no connection.
TEST_F(PlayerServer, ConnectsBeforeTheFirstPlay)
{
    auto clients = [&] {
        QString out;
        runProgram("pactl", {"-s", server->address(), "list", "clients"}, &out);
        return int(out.count("application.name = \"Tunewell\""));
    };
    // The fixture's player is destroyed first so the count starts at zero; the new player must
    // then connect on its own, with no stream before anything plays.
    player.reset();
    ASSERT_TRUE(waitFor([&] { return clients() == 0; }, 3000));
    player = std::make_unique<MediaPlayer>();
    EXPECT_TRUE(waitFor([&] { return clients() == 1; }, 3000));
    EXPECT_EQ(server->streams(), 0);
}

TEST_F(PlayerServer, NoServerPlaysIntoTheSilentSinkAtRealSpeed)
{
    // With the server gone, the position must pass 0.8 s within five seconds yet never run more
    // than 20 ms ahead of the clock started at Play.
    server->stop();
    QElapsedTimer clock;
    player->Play();
    clock.start();
    // On its way, and never ahead of the clock.
    ASSERT_TRUE(waitFor([&] { return player->CurrentPosition() > 0.8; }, 5000));
    EXPECT_LE(player->CurrentPosition(), clock.elapsed() / 1000.0 + 0.02);
    EXPECT_EQ(player->PlayState(), 2);
    EXPECT_EQ(log.count("error"), 0);
}
