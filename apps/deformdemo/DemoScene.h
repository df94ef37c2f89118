#pragma once
// DemoScene: the deform demo's room: a floor, walls and a light; four stands, each with a
// deformable mesh (a dense sphere, a car-like body, a wall panel and a scanned model loaded
// from a file) carrying a MeshDeformer with its set-up and request workers on; the camera with
// `Playershoot`, the power label and a crosshair; the projectile template (`Bullet` on a
// rigid body with a sphere collider); and the chunk view (C shows one chunk of the last mesh struck, V the next
// chunk).
//
// Contract: `buildDemoScene` builds into the engine's current scene; a model file that cannot
// be read gets one line on `errors` and its stand stays empty. The returned handles live as
// long as the scene. `aimAt` turns the shooter so a shot lands on a world point (gravity
// allowed for); `fire` presses and releases the left button over two frames of the caller.
// Main thread only.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "DemoOptions.h"
#include "platform/core/Math.h"
#include "platform/core/Prefab.h"

namespace platform {
class Engine;
class MeshRenderer;
class SceneObject;
class Text;
} // namespace platform

namespace game {
class MeshDeformer;
class Playershoot;
} // namespace game

namespace deformdemo {

class StrikeRecord;

struct DemoTarget {
    std::string name;
    platform::SceneObject* object = nullptr;
    platform::MeshRenderer* renderer = nullptr;
    game::MeshDeformer* deformer = nullptr;
};

struct DemoScene {
    platform::SceneObject* camera = nullptr;
    game::Playershoot* shooter = nullptr;
    platform::Text* powerLabel = nullptr;
    StrikeRecord* strikes = nullptr;
    std::vector<DemoTarget> targets;
};

DemoScene buildDemoScene(platform::Engine& engine, const DemoOptions& options, std::ostream& errors);

/// Turns the shooter towards `point` so that a shot at its current power lands there.
void aimAt(DemoScene& scene, const platform::Vec3& point);

/// Per mesh: how many vertices the dents moved and the largest move, in the mesh's units.
struct DentReport {
    std::size_t vertices = 0, moved = 0;
    float largest = 0.f;
};
DentReport dentsOf(const DemoTarget& target);

} // namespace deformdemo
