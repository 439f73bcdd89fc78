/*
 * Picks the sound output from the environment and builds it; the engine sees only the AudioOutput
 * interface.
 */
#include "platform/audio/outputs.h"

#include "platform/audio/pulseoutput.h"
#include "platform/audio/silentoutput.h"

#include <QString>

namespace tw::audio {

OutputKind chosenOutput()
{
    // The match ignores case, so NULL also selects silence; unset or any other value gives the
    // sound server.
    return qEnvironmentVariable("TUNEWELL_AUDIO").compare(QLatin1String("null"), Qt::CaseInsensitive) == 0
               ? OutputKind::Silent
               : OutputKind::Pulse;
}

std::unique_ptr<AudioOutput> makeOutput(OutputKind kind)
{
    switch (kind) {
    case OutputKind::Pulse:
        return std::make_unique<PulseOutput>();
    case OutputKind::Silent:
        break;
    }
    return std::make_unique<SilentOutput>();
}

} // namespace tw::audio
