#pragma once
// TweenHandle: a small, copyable reference to one tween that is safe to keep after the tween
// has died (ask TweenManager::get, which then answers nullptr). Main thread only.

#include <cstdint>

namespace platform {

struct TweenHandle {
    std::uint32_t index = 0;
    /// 0 never names a tween, so a default handle is always dead.
    std::uint32_t generation = 0;

    /// Whether this handle was ever given a tween (not whether the tween still lives).
    bool valid() const { return generation != 0; }
    bool operator==(const TweenHandle&) const = default;
};

} // namespace platform
