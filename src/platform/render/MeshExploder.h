#pragma once
// MeshExploder: breaks the mesh of the MeshRenderer on its object into fragments that fly
// apart, spin and fall, for a few seconds (a garment bursting, a prop shattering).
//
// Contract: `explode()` takes the renderer's mesh, pose and drawn material as they are at
// that moment, groups its triangles (in index order, which keeps neighbours together) into
// fragments, and launches each outwards from the mesh centre with a random speed, spin and
// an upward kick (the engine's Random). Fragments live in world space, independent of the
// object from then on; they are gone after `lifetime` seconds. Hiding the original renderer
// is the caller's choice.
//
// With `physicsFragments` (the default) each fragment is a rigid body in the physics world,
// a box around it (at least `fragmentThickness` thick) or its convex hull, so it bounces off
// the floor and comes to rest there; the bodies are objects under one root made for the
// burst ("<name> fragments"), destroyed when the fragments go, when the exploder does, or
// with the scene. `fragments()` shows their poses as of the last update. Without it the
// fragments fly through everything under `gravity`, moved in `update`. Main thread only.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/ValueRange.h"

namespace platform {

struct MeshFragment {
    /// Three vertices per triangle, around the fragment's centre (the middle of its box), the
    /// object's scale applied.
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
    /// Without physics: the pull on the fragments (with physics, the world's gravity).
    Vec3 gravity{0.f, -9.81f, 0.f};
    float lifetime = 3.f;

    enum class Shape { Box, ConvexHull };
    bool physicsFragments = true;
    Shape fragmentShape = Shape::Box;
    /// Flat fragments get boxes at least this thick.
    float fragmentThickness = 0.02f;
    float fragmentMass = 0.2f;
    /// Off, the pieces of one burst pass through each other (and cost less) but still land.
    bool fragmentsCollide = false;
};

class RigidBody;
class SceneObject;

class MeshExploder : public Component, private SceneObserver {
public:
    ~MeshExploder() override;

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
    void clearFragments();
    /// The root of the fragments' bodies, or nullptr (none in flight, or no physics).
    SceneObject* fragmentRoot() const { return bodiesRoot; }

    void update() override;
    void onDestroy() override;

private:
    void onObjectDestroyed(SceneObject& object) override;
    void releaseBodies();
    void makeBodies();

    ExplosionSettings config;
    std::vector<MeshFragment> pieces;
    SceneObject* bodiesRoot = nullptr;
    std::vector<RigidBody*> bodies; // parallel to pieces; null once its object went
    Scene* observedScene = nullptr;
    std::shared_ptr<Material> look;
    float elapsed = 0.f;
};

} // namespace platform
