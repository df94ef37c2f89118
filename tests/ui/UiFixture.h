#pragma once
// A screen canvas on a headless engine and quick ways to put widgets on it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/HeadlessRuntime.h"
#include "platform/ui/Ui.h"
#include "support/TestSupport.h"

namespace uitest {

using namespace platform;

/// Writes "label down" / "label up over" / "label up off" for every pointer event it gets.
struct PressLog : Component, PointerHandler {
    std::vector<std::string>* lines = nullptr;
    std::string label;
    void onPointerDown(const PointerEvent& e) override {
        lines->push_back(label + " down" + (e.overReceiver ? "" : "?"));
    }
    void onPointerUp(const PointerEvent& e) override {
        lines->push_back(label + " up " + (e.overReceiver ? "over" : "off"));
    }
};

struct UiFixture : ::testing::Test {
    // The default 540x960 screen is half the 1080x1920 reference: one reference unit is half a pixel.
    HeadlessRuntime rt{testsupport::quietSettings()};
    Engine& engine = rt.engine();
    Scene& scene = engine.scene();
    std::vector<std::string> lines;

    Canvas& canvas(const std::string& name = "canvas", int sortOrder = 0) {
        Scene::Build build(scene);
        auto& c = scene.createObject(name).addComponent<Canvas>();
        c.sortOrder = sortOrder;
        return c;
    }

    /// A widget centred at `pos` (local units of `parent`) with `size`.
    template <class T = Image>
    T& widget(Component& parent, const std::string& name, Vec2 pos, Vec2 size) {
        Scene::Build build(scene);
        auto& o = scene.createObject(name, &parent.transform());
        o.transform().setLocalPosition(Vec3(pos, 0.f));
        auto& w = o.addComponent<T>();
        w.size = size;
        return w;
    }

    PressLog& pressLog(Component& on, const std::string& label) {
        auto& log = on.object().addComponent<PressLog>();
        log.lines = &lines;
        log.label = label;
        return log;
    }

    /// Where a widget's centre is on screen, in pixels.
    static Vec2 pixels(const Component& c) { return Vec2(c.transform().position()); }

    void gesture(Vec2 down, Vec2 via, Vec2 up) {
        rt.press(down);
        rt.step();
        rt.moveTo(via);
        rt.step();
        rt.moveTo(up);
        rt.step();
        rt.release();
        rt.step();
    }
};

} // namespace uitest
