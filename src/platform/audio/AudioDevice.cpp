/*
 * Turns a stop reason into a short fixed phrase, with "?" as the fallback for a value outside the
 * enumerators.
 */
#include "platform/audio/AudioDevice.h"

namespace platform {

const char* toString(AudioStopReason reason) {
    switch (reason) {
    case AudioStopReason::Stopped: return "stopped";
    case AudioStopReason::Restarted: return "restarted";
    case AudioStopReason::Disabled: return "disabled";
    case AudioStopReason::ClipChanged: return "clip changed";
    case AudioStopReason::Ended: return "ended";
    }
    return "?";
}

} // namespace platform
