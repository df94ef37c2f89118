/*
 * Works out how stored progress is read and what it moves on to, clamping, wrapping or redrawing
 * results that leave their range. Nothing here writes to the store; callers save what they get
 * back.
 */
#include "boot/StoredProgress.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "boot/StoredKeys.h"
#include "platform/core/Random.h"
#include "platform/store/Store.h"

namespace game::stored {

std::int32_t playableLevel(const platform::Store& store) {
    return std::max<std::int32_t>(1, store.getInt(keys::currentLevel, keys::currentLevelAbsent));
}

std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    // Two int32 values cannot overflow a 64-bit sum, so the clamp sees the true result: 2147483647
    // + 1 comes back as 2147483647.
    const std::int64_t sum = std::int64_t{a} + std::int64_t{b};
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int32_t nextTheme(std::int32_t stored, std::size_t themes) {
    const std::int32_t next = saturatingAdd(stored, 1);
    // The sign is tested before the cast, since a negative value would become a huge size and wrap
    // to 0. With 4 themes, 3 goes to 0 and -5 goes to -4.
    return next >= 0 && static_cast<std::size_t>(next) >= themes ? 0 : next;
}

float nextShare(float stored, platform::Random& random) {
    const float fall = stored > 10.f ? random.range(0.1f, 1.9f) : random.range(0.01f, 0.1f);
    const float after = stored - fall;
    // NaN fails every comparison and positive infinity is not below 1, so the finite test is
    // needed as well. A stored 1.05 with a fall of 0.08 gives 0.97 and is redrawn.
    if (!std::isfinite(after) || after < 1.f) return random.range(0.1f, 1.f);
    return after;
}

} // namespace game::stored
