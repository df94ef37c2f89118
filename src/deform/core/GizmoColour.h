#pragma once
// GizmoColour: the colours of the deformer's debug view of one chunk.
//
// Contract: pure; any thread. Colours are red, green, blue, alpha in 0..1, all half transparent.

#include <glm/glm.hpp>

namespace game {

enum class MG_GizmoType { None = 0, Bounds = 1, Chunk = 2 };

/// Cyan for `Chunk` (the vertices), yellow for `Bounds` (the box), white otherwise; alpha 0.5.
inline glm::vec4 GetGizmoColour(MG_GizmoType _colour) {
    constexpr float alpha = 1.f - 0.5f;
    switch (_colour) {
    case MG_GizmoType::Chunk: return {0.f, 1.f, 1.f, alpha};
    case MG_GizmoType::Bounds: return {1.f, 235.f / 255.f, 4.f / 255.f, alpha};
    default: return {1.f, 1.f, 1.f, alpha};
    }
}

} // namespace game
