#pragma once
// AssetId: process-unique numbers for meshes, textures and materials, so a backend can key
// its GPU copies by id and never mistake a new asset at a reused address for an old one.
// Any thread (the counter is atomic).

#include <cstdint>

namespace platform {

/// A number no earlier call returned (starts at 1).
std::uint64_t nextAssetId();

} // namespace platform
