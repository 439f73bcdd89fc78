#pragma once
// The engine thread: opens and scans files, decodes, stretches, mixes and
// feeds the output. The owner describes what it wants (a Target) and the
// engine brings itself there; the engine reports back through a callback
// that runs on the engine thread and must only hand the event on.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tw::audio {

class AudioOutput;
class PulseOutput;
class SilentOutput;

enum class Mode { Stopped, Paused, Playing };

struct Target {
    uint64_t gen = 0;        // file generation: a new one opens targetPath
    std::string path;        // system spelling; empty: no file (a deep copy:
                             // nothing is shared between the threads)
    uint64_t epoch = 0;      // position generation: a new one jumps to startPos
    double startPos = 0.0;   // seconds
    Mode mode = Mode::Stopped;
    double rate = 1.0;
    int volume = 0;
    int balance = 0;
    bool mute = false;
};

struct EngineEvent {
    enum Kind { StreamReady, OpenFailed, Ended, OutputFailed };
    Kind kind;
    uint64_t gen;
    uint64_t epoch;
    double duration;
};

// What the engine last heard, for position reads on the owner's thread.
struct HeardPosition {
    uint64_t gen = 0;
    uint64_t epoch = 0;
    bool valid = false;      // the engine has reached this gen and epoch
    double seconds = 0.0;
    bool advancing = false;  // sound is running: extrapolate from the stamp
    double speed = 1.0;
    double horizon = 0.0;    // seconds of output still buffered at the stamp
    std::chrono::steady_clock::time_point stamp;
};

enum class Backend { Auto, Silent };

class Engine {
public:
    using Listener = std::function<void(const EngineEvent &)>;

    Engine(Backend backend, Listener listener);
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    void setTarget(const Target &target);
    // The position heard now, in seconds, for this gen and epoch; nullopt-
    // like false when the engine has not got there yet.
    bool heardPosition(uint64_t gen, uint64_t epoch, double *seconds) const;

private:
    void run();
    void wakeup();
    void reconcile(const Target &t);
    void openFile(const Target &t);
    void reposition(double seconds);
    void changeRate(double rate);
    void startOutput();
    void closeOutput();
    void pump();
    int produce(float *out, int maxFrames, double *fileFrame, double *ratio);
    // Reports what is heard, and returns the report.
    HeardPosition publish(const Target &t);
    void post(EngineEvent::Kind kind, double duration = 0.0);

    Listener m_listener;
    std::unique_ptr<SilentOutput> m_silent;
    std::unique_ptr<PulseOutput> m_pulse;  // absent when forced silent

    mutable std::mutex m_mutex;  // guards the three below
    Target m_target;
    uint64_t m_targetVersion = 0;
    bool m_quit = false;
    HeardPosition m_heard;

    // Engine thread only from here on.
    struct State;
    std::unique_ptr<State> m_s;
    std::thread m_thread;
};

} // namespace tw::audio
