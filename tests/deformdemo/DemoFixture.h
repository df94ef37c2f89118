#pragma once
// The deform demo's real scene on the headless runtime (the engine's physics included), with
// scripted keys, mouse and wheel for the shooter.

#include <gtest/gtest.h>

#include <sstream>

#include "DemoContacts.h"
#include "DemoScene.h"
#include "backends/headless/HeadlessRuntime.h"
#include "deform/Bullet.h"
#include "deform/MeshDeformer.h"
#include "deform/Playershoot.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "support/TestSupport.h"

namespace demotest {

using namespace deformdemo;
using platform::Vec3;

struct Demo {
    platform::HeadlessRuntime rt{testsupport::quietSettings(), 1.f / 60.f};
    std::ostringstream errors;
    DemoScene scene;

    explicit Demo(const DemoOptions& options = {}) : scene(buildDemoScene(rt.engine(), options, errors)) {}

    platform::Input& input() { return rt.engine().input(); }
    game::Playershoot& shooter() { return *scene.shooter; }
    platform::Transform& camera() { return scene.camera->transform(); }
    std::size_t bullets() const { return scene.camera->scene().findComponents<game::Bullet>().size(); }
    const DemoTarget& target(const std::string& name) const {
        for (const DemoTarget& t : scene.targets)
            if (t.name == name) return t;
        throw std::runtime_error("no target " + name);
    }

    /// Started, chunks built, past the deformers' settling time.
    void ready() {
        rt.step();
        for (DemoTarget& t : scene.targets) t.deformer->finishPendingDeformations();
        rt.step(10);
    }
    /// Waits for the deformers' workers: simulated frames outrun them.
    void settle() {
        for (DemoTarget& t : scene.targets) t.deformer->finishPendingDeformations();
        rt.step(); // the upload
    }
    /// A left-button press (went down this frame) and its release the frame after.
    void click() {
        input().mouseButtonEvent(platform::MouseButton::Left, true);
        input().mouseButtonEvent(platform::MouseButton::Left, false);
        rt.step(2);
    }
};

} // namespace demotest
