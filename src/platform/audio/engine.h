#pragma once
// The engine thread: opens files, decodes, stretches and feeds the output,
// and lets the next track follow the current one in the same stream. The
// owner describes what it wants (a Target) and the engine brings itself
// there; the engine reports back through a callback that runs on the
// engine thread and must only hand the event on.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tw::audio {

class AudioOutput;
class Scanner;
enum class OutputKind;

enum class Mode { Stopped, Paused, Playing };

// Generations and epochs are handed out by the owner from one counter, so
// that no two name the same thing.
struct Target {
    uint64_t gen = 0;      // file generation: a new one opens path
    std::string path;      // system spelling; empty: no file (a deep copy:
                           // nothing is shared between the threads)
    uint64_t epoch = 0;    // position generation: a new one jumps to startPos
    double startPos = 0.0; // seconds
    Mode mode = Mode::Stopped;
    double rate = 1.0;
    int volume = 0;
    int balance = 0;
    bool mute = false;
    double replayGainDb = 0.0; // the track's loudness correction, on top of volume
    // The file that follows at the end, prepared ahead; empty: none. When
    // its first sample is heard it becomes the current file under these.
    uint64_t nextGen = 0;
    uint64_t nextEpoch = 0;
    std::string nextPath;
};

struct EngineEvent {
    enum Kind {
        StreamReady, // the file's exact duration is known
        OpenFailed,
        Ended,    // the last sample has been heard, nothing follows
        NextHeard // the prepared file's first sample has been heard
    };
    Kind kind;
    uint64_t gen;
    uint64_t epoch;
    double duration;      // seconds; negative while not known exactly
    uint64_t fromGen = 0; // NextHeard: the file that has ended
    uint64_t fromEpoch = 0;
};

// What the engine last heard, for position reads on the owner's thread.
struct HeardPosition {
    uint64_t gen = 0;
    uint64_t epoch = 0;
    bool valid = false; // the engine has reached this gen and epoch
    double seconds = 0.0;
    bool advancing = false; // sound is running: extrapolate from the stamp
    double speed = 1.0;
    double horizon = 0.0; // seconds of output still buffered at the stamp
    std::chrono::steady_clock::time_point stamp;
    // The file that was heard to its end just before this one.
    uint64_t endedGen = 0;
    uint64_t endedEpoch = 0;
    double endedSeconds = 0.0;
};

class Engine {
public:
    using Listener = std::function<void(const EngineEvent &)>;

    // Plays into an output of that kind, or into the silent sink while the
    // kind's own cannot be reached.
    Engine(OutputKind kind, Listener listener);
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    void setTarget(const Target &target);
    // The position heard now, in seconds, for this gen and epoch; false
    // when the engine has not got there yet.
    bool heardPosition(uint64_t gen, uint64_t epoch, double *seconds) const;

private:
    struct Source;
    struct Place;

    void run();
    void wakeup();
    bool targetWaiting() const;
    void reconcile(const Target &t);
    bool takeOrOpen(const Target &t);
    bool prepareNext(const Target &t);
    void updateScans();
    void announce(Source &src);
    Place heardPlace();
    void seekTo(uint64_t track, double frame);
    void startRun();
    void closeOutput();
    bool outputHolds();
    void pump();
    bool joinNext();
    int produce(float *out, int maxFrames);
    void mapStretched(double inStart, int frames);
    bool waitingForServer() const;
    void awaitServer();
    void checkEnd();
    void heardJoin(uint64_t track);
    HeardPosition publish();
    void post(EngineEvent::Kind kind, double duration = -1.0);

    Listener listener_;
    std::unique_ptr<AudioOutput> output_;
    std::unique_ptr<AudioOutput> silent_; // where sound goes while output_ cannot be reached
    std::unique_ptr<Scanner> scanner_;

    mutable std::mutex mutex_; // guards the four below
    Target target_;
    uint64_t targetVersion_ = 0;
    bool quit_ = false;
    HeardPosition heard_;

    // Engine thread only from here on.
    uint64_t seen_ = 0; // the target version taken up
    struct State;
    std::unique_ptr<State> s_;
    std::thread thread_;
};

} // namespace tw::audio
