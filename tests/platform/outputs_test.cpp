// The sound outputs by kind: which one the environment asks for, and that
// each one made plays as its kind does.
#include "platform/audio/outputs.h"
#include "support/qtapp.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <vector>

using namespace tw::audio;

TEST(Outputs, TheEnvironmentChoosesTheKind)
{
    const QByteArray saved = qgetenv("TUNEWELL_AUDIO");
    const struct {
        const char *value; // null: not set
        OutputKind kind;
    } rows[] = {{nullptr, OutputKind::Pulse},
                {"null", OutputKind::Silent},
                {"NULL", OutputKind::Silent},
                {"pulse", OutputKind::Pulse},
                {"", OutputKind::Pulse}};
    for (const auto &r : rows) {
        if (r.value)
            qputenv("TUNEWELL_AUDIO", r.value);
        else
            qunsetenv("TUNEWELL_AUDIO");
        EXPECT_EQ(chosenOutput(), r.kind) << (r.value ? r.value : "(unset)");
    }
    qputenv("TUNEWELL_AUDIO", saved);
}

TEST(Outputs, EachKindIsMadeAndPlaysAsItsKindDoes)
{
    // The silent sink takes sound at real speed.
    const std::unique_ptr<AudioOutput> silent = makeOutput(OutputKind::Silent);
    silent->start(44100);
    const std::vector<float> sound(size_t(44100) * 2, 0.0f);
    ASSERT_GE(silent->writableFrames(), 22050);
    silent->write(sound.data(), 22050);
    QElapsedTimer clock;
    clock.start();
    tw::test::waitFor([&] { return clock.elapsed() >= 200; }, 1000);
    EXPECT_NEAR(double(silent->playedFrames()) / 44100, clock.elapsed() / 1000.0, 0.05);
    EXPECT_FALSE(silent->unreachable());

    // The sound server's output, with no server where it looks.
    const QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/native");
    const std::unique_ptr<AudioOutput> pulse = makeOutput(OutputKind::Pulse);
    pulse->start(44100);
    EXPECT_TRUE(tw::test::waitFor(
        [&] {
            pulse->writableFrames();
            pulse->wait(10);
            return pulse->unreachable();
        },
        5000));
    EXPECT_FALSE(pulse->unreachableReason().empty());
    qputenv("PULSE_SERVER", saved);
}
