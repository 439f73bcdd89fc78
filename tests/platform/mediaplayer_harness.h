#pragma once
// What the player's tests share: a log of the signals in the order they
// came, running the event loop for a while (the queued signals come in
// through it), and the fixture of the tests that listen to the player. The
// application object is the shared one of support/qtapp.h.
#include "platform/mediaplayer.h"
#include "support/monitor.h"
#include "support/qtapp.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace tw::test {

inline void pumpFor(int ms)
{
    waitFor([] { return false; }, ms);
}

struct EventLog {
    QStringList events;
    int inHandler = 0;
    bool nested = false;

    void attach(MediaPlayer &p)
    {
        auto note = [this](const QString &e) {
            if (inHandler)
                nested = true;
            ++inHandler;
            events << e;
            --inHandler;
        };
        QObject::connect(&p, &MediaPlayer::PlayStateChange,
                         [note](int o, int n) { note(QStringLiteral("state %1>%2").arg(o).arg(n)); });
        QObject::connect(&p, &MediaPlayer::EndOfStream, [note](int) { note(QStringLiteral("end")); });
        QObject::connect(&p, &MediaPlayer::NewStream, [note] { note(QStringLiteral("stream")); });
        QObject::connect(&p, &MediaPlayer::Error, [note] { note(QStringLiteral("error")); });
    }
    int count(const QString &e) const { return int(events.count(e)); }
    bool waitFor(const QString &e, int timeoutMs, int times = 1)
    {
        return test::waitFor([&] { return count(e) >= times; }, timeoutMs);
    }
};

// The player as heard through the test sound server: this program's turn at
// its sink and the recording of the sink's monitor last the whole suite,
// and each test has a player of its own with its signals logged. Skipped
// without the test environment's sound server.
class HeardPlayer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ensureCoreApp(Sound::Server);
        dir = std::make_unique<QTemporaryDir>();
        heard = std::make_unique<SinkRecording>();
    }
    static void TearDownTestSuite()
    {
        heard.reset();
        dir.reset();
    }
    void SetUp() override
    {
        if (!heard->available())
            GTEST_SKIP() << "no test sound server (run under scripts/test-env)";
        ASSERT_TRUE(qEnvironmentVariable("TUNEWELL_AUDIO").isEmpty());
        ASSERT_TRUE(heard->recording()) << "parec did not start";
        player = std::make_unique<MediaPlayer>();
        log.attach(*player);
    }

    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline std::unique_ptr<SinkRecording> heard;
    std::unique_ptr<MediaPlayer> player;
    EventLog log;
};

} // namespace tw::test
