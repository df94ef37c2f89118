#pragma once
// GarmentBuilder: turns a GarmentDesign into the game's garment asset: the flat cloth mesh,
// its cloth mask, the fabric texture with wrinkle heights, the normal map, the icon and the
// folding copy. Deterministic for a design and a seed. Any thread: the assets it makes are
// new and its own until it returns them.

#include <cstdint>

#include "content/assets/AssetTypes.h"
#include "content/assets/GarmentDesign.h"

namespace content {

/// Box that holds every garment's outline (x, z half extents): outlines beyond it are cut.
inline constexpr float garmentHalfWidth = 2.8f;
inline constexpr float garmentHalfDepth = 3.4f;

/// How far a folded garment's body reaches below the rest plane of its cloth (the folding
/// copy's slab, in the copy's own units), and how far its folded-over layers rise above it.
inline constexpr float foldedStackDepth = 0.412f;
inline constexpr float foldedLayersHeight = 0.09f;

GarmentAsset buildGarment(const GarmentDesign& design, std::uint32_t seed);

/// The folding copy alone (for the garment's uv area and outline).
FoldingAsset buildFolding(const GarmentDesign& design, platform::Vec2 uvMin, platform::Vec2 uvMax);

} // namespace content
