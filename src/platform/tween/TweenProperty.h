#pragma once
// TweenProperty: how a generic tween reads and writes one value of some object, as two plain
// function pointers, so that updating it costs one indirect call and no allocation. Other
// modules build their fades on it (see TweenManager::to). Main thread only.

namespace platform {

template <class T>
struct TweenProperty {
    /// Reads the current value (the tween's start). May be null when the tween is given its
    /// start with `Tween::from(value)`; it then runs from that value to the maker's end value.
    T (*get)(const void* target) = nullptr;
    /// Writes a value; required.
    void (*set)(void* target, T value) = nullptr;
};

} // namespace platform
