#pragma once
// The kinds of sound output and the one place that makes them. Another
// kind (a sound server of another protocol, a file for tests) is one class
// of its own that implements AudioOutput, a name below and a line in
// makeOutput; the engine takes whatever it is given.
#include "platform/audio/output.h"

#include <memory>

namespace tw::audio {

enum class OutputKind {
    Pulse,  // the desktop's sound server (PulseAudio, or PipeWire serving its protocol)
    Silent, // nothing heard, at real speed
};

// The kind the environment asks for: TUNEWELL_AUDIO=null the silent sink,
// anything else the sound server.
OutputKind chosenOutput();

std::unique_ptr<AudioOutput> makeOutput(OutputKind kind);

} // namespace tw::audio
