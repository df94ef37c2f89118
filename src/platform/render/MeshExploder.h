#pragma once
// MeshExploder: breaks the mesh of the MeshRenderer on its object into fragments that fly
// apart, spin and fall, for a few seconds (a garment bursting, a prop shattering).
//
// Contract: `explode()` takes the renderer's mesh, pose and drawn material as they are at
// that moment, groups its triangles (in index order, which keeps neighbours together) into
// fragments, and launches each outwards from the mesh centre with a random speed, spin and
// an upward kick. Fragments live in world space, independent of the object from then on;
// they are gone after `lifetime` seconds. Hiding the original renderer is the caller's
// choice. The simulation runs in `update` with the engine's Random. Main thread only.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/ValueRange.h"

namespace platform {

struct MeshFragment {
    /// Three vertices per triangle, around the fragment's centre, the object's scale applied.
    std::vector<Vec3> positions;
    /// Empty when the mesh had none.
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    // Pose and motion in world space.
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    Vec3 velocity{0.f};
    /// Axis times degrees per second.
    Vec3 spin{0.f};

    Mat4 localToWorld() const;
};

struct ExplosionSettings {
    int trianglesPerFragment = 2;
    /// Fragments grow larger to stay within this many.
    int maxFragments = 128;
    FloatRange speed{2.f, 5.f};
    /// Added (in world units of direction) to each fragment's outward direction.
    float upwardKick = 1.f;
    /// Spin of up to this many degrees a second, about a random axis.
    float maxSpin = 360.f;
    Vec3 gravity{0.f, -9.81f, 0.f};
    float lifetime = 3.f;
};

class MeshExploder : public Component {
public:
    ExplosionSettings& settings() { return config; }
    const ExplosionSettings& settings() const { return config; }

    /// False (with an error line) without a MeshRenderer with a mesh that has triangles on
    /// this object. Exploding again replaces the fragments in flight.
    bool explode();
    bool isExploding() const { return !pieces.empty(); }
    /// Seconds since the last explode().
    float age() const { return elapsed; }

    const std::vector<MeshFragment>& fragments() const { return pieces; }
    /// What the fragments are drawn with: the renderer's drawn material at explode time.
    const std::shared_ptr<Material>& material() const { return look; }
    void clearFragments() { pieces.clear(); }

    void update() override;

private:
    ExplosionSettings config;
    std::vector<MeshFragment> pieces;
    std::shared_ptr<Material> look;
    float elapsed = 0.f;
};

} // namespace platform
