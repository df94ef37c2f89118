/*
 * Counts haptic requests per kind, using the enum value as array index, then logs them and
 * forwards them to a device if one is set.
 */
#include "platform/services/Haptics.h"

#include <numeric>
#include <string>

#include "platform/core/Log.h"

namespace platform {

Haptics::Haptics(Log& engineLog) : log(engineLog) {}

void Haptics::request(HapticKind kind) {
    if (off) return;
    const auto index = static_cast<std::size_t>(kind);
    // A negative value becomes a huge unsigned one, so this single comparison guards both ends of
    // the array.
    if (index >= counts.size()) return; // not a kind at all
    ++counts[index];
    log.info(std::string("haptics: ") + toString(kind));
    if (output && kind != HapticKind::None) output->rumble(kind);
}

int Haptics::count(HapticKind kind) const {
    const auto index = static_cast<std::size_t>(kind);
    return index < counts.size() ? counts[index] : 0;
}

int Haptics::totalCount() const { return std::accumulate(counts.begin(), counts.end(), 0); }

void Haptics::requestRatingPrompt() {
    ++ratingPrompts;
    log.info("haptics: rating prompt requested (no store on this platform, nothing is shown)");
}

} // namespace platform
