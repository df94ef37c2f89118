// The order of one frame, as the game relies on it: fixed steps, then pointer events to the
// UI, then update, then routines and delayed calls, then tweens, then destruction and loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/HeadlessRuntime.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Ui.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

struct Journal {
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
};

struct Listener : Component, PointerHandler {
    Journal* journal = nullptr;
    void onPointerDown(const PointerEvent&) override { journal->add("pointer down"); }
    void onPointerUp(const PointerEvent&) override { journal->add("pointer up"); }
};

struct Player : Component {
    Journal* journal = nullptr;
    SceneObject* doomed = nullptr;
    bool armed = false;
    void fixedUpdate() override {
        if (armed) journal->add(std::string("fixed, held=") + (engine().input().pointerHeld() ? "1" : "0"));
    }
    void update() override {
        if (!armed) return;
        journal->add("update");
        armed = false;
        invoke(&Player::delayed, 0.f);
        engine().tweens().moveX(transform(), 1.f, 0.001f).onComplete([this] {
            journal->add(std::string("tween done, doomed alive=") + (doomed->isDestroying() ? "dying" : "yes"));
        });
        object().scene().destroy(*doomed);
        engine().scenes().load("next");
    }
    void delayed() { journal->add("delayed call"); }
};

TEST(FrameOrder, FixedThenPointerThenUpdateThenCallsThenTweensThenDestructionAndLoad) {
    HeadlessRuntime rt{testsupport::quietSettings(), 0.02f};
    Engine& engine = rt.engine();
    Scene& scene = engine.scene();
    Journal journal;
    engine.scenes().registerScene("next", [&](Scene&) { journal.add("scene built"); });

    Player* player;
    {
        Scene::Build build(scene);
        auto& canvas = scene.createObject("canvas").addComponent<Canvas>();
        canvas.object().setSurvivesSceneLoads(true);
        auto& area = scene.createObject("area", &canvas.transform()).addComponent<Image>();
        area.size = {4000, 4000};
        area.object().addComponent<Listener>().journal = &journal;
        auto& holder = scene.createObject("player");
        holder.setSurvivesSceneLoads(true);
        player = &holder.addComponent<Player>();
        player->journal = &journal;
        player->doomed = &scene.createObject("doomed");
    }
    rt.step(); // everything starts
    player->armed = true;
    rt.press({270, 480});
    rt.step();
    rt.step(); // a call scheduled in a frame runs in a later one, even with no delay

    // The tween made in update runs in the same frame, before the destruction that update
    // asked for; the load comes last; the delayed call waits for the next frame.
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"fixed, held=1", "pointer down", "update", "tween done, doomed alive=dying",
                                        "scene built", "delayed call"}));
    EXPECT_EQ(scene.findIncludingInactive("doomed"), nullptr);
}

TEST(FrameOrder, TheReleaseFrameStillShowsThePressToFixedSteps) {
    HeadlessRuntime rt{testsupport::quietSettings(), 0.02f};
    struct Watcher : Component {
        std::vector<std::string> seen;
        void fixedUpdate() override {
            const Input& in = engine().input();
            if (in.pointerWentUp()) seen.push_back("fixed sees the release");
        }
    };
    auto& w = rt.engine().scene().createObject("w").addComponent<Watcher>();
    rt.step();
    rt.tap({10, 10});
    EXPECT_EQ(w.seen, (std::vector<std::string>{"fixed sees the release"}));
}

} // namespace
