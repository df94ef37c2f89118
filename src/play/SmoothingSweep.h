#pragma once
// SmoothingSweep: a finished garment smooths out. The last creases its iron left are pressed
// away in one short sweep across the cloth, with steam rising along the sweep's front, so the
// garment leaves the board (and shows in the closet, which wears its material) wholly smooth.
//
// Contract:
// - `sweep(garment, slideAway)` paints the garment's mask from its near edge (v = 0) to its
//   far one over `seconds`; at the end every cloth texel is painted. Only the look changes:
//   the garment's progress, its completion share and the play's timings are not touched.
// - With `slideAway` the garment itself has just been put away, so a stand-in (the renderer
//   `standIn`, drawn with the garment's mesh and material at its pose) shows the sweep and
//   then slides off the board's far end, gone within `seconds + slideSeconds`.
// - A sweep started while one runs finishes the running one at once.
// - Without a stand-in, `slideAway` only smooths the mask at once; without `steam` no puffs.
//   Main thread only.

#include "platform/core/Component.h"

namespace platform {
class MeshRenderer;
class PaintableTexture;
class ParticleSystem;
} // namespace platform

namespace game {

class SmoothingSweep : public platform::Component {
public:
    platform::MeshRenderer* standIn = nullptr;
    platform::ParticleSystem* steam = nullptr;

    float seconds = 0.55f;
    float slideSeconds = 0.4f;
    /// How far (local z, world units) the stand-in slides away.
    float slideDistance = 14.f;
    /// Steam puffs along the front: a puff of `puffParticles` at each of `puffsAcross` points,
    /// every `puffSeconds`.
    int puffsAcross = 3;
    int puffParticles = 2;
    float puffSeconds = 0.06f;

    void sweep(platform::PaintableTexture& garment, bool slideAway);
    /// Whether a sweep (or its stand-in's slide) is running.
    bool running() const { return target != nullptr || sliding; }

    void update() override;

private:
    void paintUpTo(float share);
    void finish();
    void puff(float share);

    platform::PaintableTexture* target = nullptr;
    bool slide = false;
    bool sliding = false;
    float elapsed = 0.f;
    float sinceLastPuff = 0.f;
    int rowsDone = 0;
};

} // namespace game
