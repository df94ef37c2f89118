// Component hooks, activation, deferred destruction and scene loads, driven through frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "backends/headless/HeadlessRuntime.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// Records component hooks as "label.hook" strings in one shared list, then compares that list with
// the order expected after building, activating, destroying and loading. Control comes from the
// test body for changes that act at once, such as setActive, and from rt.step() for starts,
// updates, destruction and scene loads, which wait for a frame. A Recorder writes through its
// events pointer without a check, so the pointer has to be set before the first hook fires.
struct Recorder : Component {
    std::vector<std::string>* events = nullptr;
    std::string label;
    void note(const char* hook) { events->push_back(label + "." + hook); }
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixed"); }
    void update() override { note("update"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
};

// rt has to be declared first: scene is bound to a reference taken from its engine, and members
// are initialised in declaration order.
struct Fixture : ::testing::Test {
    HeadlessRuntime rt{testsupport::quietSettings()};
    Scene& scene = rt.engine().scene();
    std::vector<std::string> events;

    // Fills the fields after addComponent has returned, so it is called where awake is held back:
    // inside a Scene::Build or a registered scene's build function. An awake run from within
    // addComponent would write through a null events pointer.
    Recorder& add(SceneObject& o, std::string label) {
        auto& r = o.addComponent<Recorder>();
        r.events = &events;
        r.label = std::move(label);
        return r;
    }
};

TEST_F(Fixture, BuiltComponentsAwakeAfterTheBuildWithFieldsFilledAndStartNextFrame) {
    {
        // The inner scope matters: awake and onEnable run when the Build is destroyed at its
        // closing brace, not when the component is added.
        Scene::Build build(scene);
        auto& o = scene.createObject("a");
        add(o, "a"); // fields are set after addComponent; awake must not have run yet
        EXPECT_TRUE(events.empty());
    }
    EXPECT_EQ(events, (std::vector<std::string>{"a.awake", "a.onEnable"}));
    events.clear();
    // A frame of 0.02 s owes exactly one fixed step, which gives a single "a.fixed" between start
    // and update.
    rt.setFrameSeconds(0.02f);
    rt.step();
    EXPECT_EQ(events, (std::vector<std::string>{"a.start", "a.fixed", "a.update"}));
}

TEST_F(Fixture, InactiveObjectsWaitForActivationAndChildrenFollowParents) {
    SceneObject* parent;
    {
        Scene::Build build(scene);
        parent = &scene.createObject("p");
        auto& child = scene.createObject("c", &parent->transform());
        add(*parent, "p");
        add(child, "c");
        // Switched off before the build closes, so neither object wakes then. Their awake is put
        // off until the first activation, and the child waits too although only its parent was
        // switched off.
        parent->setActive(false);
    }
    EXPECT_TRUE(events.empty());
    rt.step();
    EXPECT_TRUE(events.empty()) << "inactive objects neither start nor update";
    parent->setActive(true);
    // The parent's hooks come before the child's, and within an object awake comes directly before
    // onEnable.
    EXPECT_EQ(events, (std::vector<std::string>{"p.awake", "p.onEnable", "c.awake", "c.onEnable"}));
    events.clear();
    parent->setActive(false);
    EXPECT_EQ(events, (std::vector<std::string>{"p.onDisable", "c.onDisable"}));
    // find passes over inactive objects, so a null result here does not mean that the child is
    // gone.
    EXPECT_FALSE(scene.find("c"));
    EXPECT_TRUE(scene.findIncludingInactive("c"));
}

// A hook that switches the object back while it is being switched: the last word wins and
// every component ends up consistent with it (its last hook matches the object's state).
TEST_F(Fixture, AnActivationUndoneByAHookLeavesEveryComponentInStep) {
    struct Stubborn : Component {
        SceneObject* keepOn = nullptr;
        void onDisable() override {
            // keepOn is emptied before setActive runs, so the switch back happens once. Without
            // that, an onDisable fired by a later deactivation would turn the object on again.
            if (keepOn) std::exchange(keepOn, nullptr)->setActive(true);
        }
    };
    SceneObject* parent;
    SceneObject* child;
    Stubborn* stubborn;
    {
        Scene::Build build(scene);
        parent = &scene.createObject("p");
        child = &scene.createObject("c", &parent->transform());
        stubborn = &child->addComponent<Stubborn>();
        add(*parent, "p");
        add(*child, "c");
    }
    rt.setFrameSeconds(0.02f);
    rt.step();
    // First the hook reactivates its own object, then the parent whose deactivation is still on
    // its way down through the child.
    for (SceneObject* who : {child, parent}) {
        SCOPED_TRACE(who->name());
        stubborn->keepOn = who;
        events.clear();
        who->setActive(false);
        EXPECT_TRUE(child->activeInHierarchy());
        rt.step();
        EXPECT_EQ(events.back(), "c.update") << "c still runs";
        // Equal counts mean that no disable of c was left without its enable. It also holds if c
        // saw neither hook, so the test does not fix how the undo is carried out.
        EXPECT_EQ(std::count(events.begin(), events.end(), "c.onDisable"),
                  std::count(events.begin(), events.end(), "c.onEnable"));
    }
}

TEST_F(Fixture, DestructionIsDeferredToTheEndOfTheFrameAndTakesChildren) {
    struct Killer : Component {
        SceneObject* victim = nullptr;
        bool sawVictimAlive = false;
        void update() override {
            // Runs in the middle of the frame's updates. The next line still reads the victim,
            // which is valid only because destroy marks the object and the memory goes at the end
            // of the frame.
            object().scene().destroy(*victim);
            sawVictimAlive = !victim->isDestroying() || victim->name() == "victim"; // still readable
        }
    };
    Killer* killer;
    {
        Scene::Build build(scene);
        auto& victim = scene.createObject("victim");
        auto& child = scene.createObject("child", &victim.transform());
        add(victim, "v");
        add(child, "k");
        killer = &scene.createObject("killer").addComponent<Killer>();
        killer->victim = &victim;
    }
    rt.step();
    EXPECT_TRUE(killer->sawVictimAlive);
    EXPECT_EQ(scene.findIncludingInactive("victim"), nullptr);
    EXPECT_EQ(scene.findIncludingInactive("child"), nullptr);
    // Taking the last four is in range even if nothing else ran, since waking the two recorders
    // already noted four events. The expected order disables the whole tree before destroying it,
    // parent before child in both passes.
    const std::vector<std::string> tail(events.end() - 4, events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"v.onDisable", "k.onDisable", "v.onDestroy", "k.onDestroy"}));
}

// Whatever a destroy marked goes at the end of that frame, and whatever joins a dying object
// goes with it: a child moved out after the destroy, children and components made by the
// dying object's own onDisable/onDestroy.
TEST_F(Fixture, EverythingMarkedOrAddedToADyingTreeGoesWithIt) {
    struct Spawner : Component {
        std::vector<std::string>* events = nullptr;
        void onDisable() override {
            // Holds back awake until events is set on both new recorders. Should either wake after
            // all, its notes would land in the shared list and break the comparison at the end of
            // the test.
            Scene::Build build(object().scene());
            auto& kid = object().scene().createObject("disable-kid", &transform());
            kid.addComponent<Recorder>().events = events;
            object().addComponent<Recorder>().events = events;
        }
        void onDestroy() override { object().scene().createObject("destroy-kid", &transform()); }
    };
    rt.setFrameSeconds(0.02f); // one fixed step a frame
    SceneObject* parent;
    SceneObject* moved;
    {
        Scene::Build build(scene);
        parent = &scene.createObject("parent");
        parent->addComponent<Spawner>().events = &events;
        moved = &scene.createObject("moved", &parent->transform());
        add(*moved, "moved");
    }
    rt.step();
    // Drops the notes from waking and from the first frame, so that only the dying frame is
    // compared.
    events.clear();
    scene.destroy(*parent);
    EXPECT_TRUE(moved->isDestroying());
    // Leaving the parent does not lift the mark. The expected events show that the moved child
    // still gets its last fixed step and update, then its onDisable and onDestroy.
    moved->transform().setParent(nullptr);
    rt.step();
    EXPECT_EQ(scene.findIncludingInactive("parent"), nullptr);
    EXPECT_EQ(scene.findIncludingInactive("disable-kid"), nullptr);
    EXPECT_EQ(scene.findIncludingInactive("destroy-kid"), nullptr);
    EXPECT_EQ(scene.objectCount(), 0u) << "the moved child went too";
    EXPECT_EQ(events, (std::vector<std::string>{"moved.fixed", "moved.update", "moved.onDisable", "moved.onDestroy"}))
        << "nothing made on a dying object wakes";
    rt.step();
}

TEST_F(Fixture, SceneLoadKeepsSurvivorsAndRebuildsTheRest) {
    int builds = 0;
    rt.engine().scenes().registerScene("main", [&](Scene& s) {
        ++builds;
        // The build number goes into the label, so the events tell which build an object came
        // from: "level1" is the first, "level2" the second.
        add(s.createObject("level"), "level" + std::to_string(builds));
    });
    auto& keeper = scene.createObject("keeper");
    keeper.setSurvivesSceneLoads(true);
    scene.createObject("boot");

    rt.engine().scenes().load("main");
    EXPECT_EQ(rt.engine().scenes().loadedSceneName(), "") << "loads wait for the end of the frame";
    rt.step();
    EXPECT_EQ(rt.engine().scenes().loadedSceneName(), "main");
    EXPECT_TRUE(scene.find("keeper"));
    EXPECT_FALSE(scene.find("boot"));
    // The load runs after this frame's updates, so the new object is awake and enabled but has not
    // started. Its start shows up in the next step.
    EXPECT_EQ(events, (std::vector<std::string>{"level1.awake", "level1.onEnable"}));

    events.clear();
    // Loading the scene that is already current is not skipped. level1 lives through one more
    // frame, is torn down, and only then does level2 wake.
    rt.engine().scenes().load("main");
    rt.step();
    EXPECT_EQ(events, (std::vector<std::string>{"level1.start", "level1.fixed", "level1.update", "level1.onDisable",
                                                "level1.onDestroy", "level2.awake", "level2.onEnable"}));
    EXPECT_TRUE(scene.find("keeper"));
}

// Debris spawned by the old scene's own onDisable/onDestroy belongs to the old scene.
TEST_F(Fixture, ASceneLoadAlsoClearsWhatTheDyingSceneSpawns) {
    struct Spawner : Component {
        // smoke has no parent, so it cannot go along with the crate as a child would. The load
        // itself has to clear it.
        void onDisable() override { object().scene().createObject("smoke"); }
        void onDestroy() override {
            Prefab debris("debris", [](Scene& s) -> SceneObject& { return s.createObject("debris"); });
            object().scene().instantiate(debris);
        }
    };
    rt.engine().scenes().registerScene("next", [](Scene& s) { s.createObject("level"); });
    scene.createObject("crate").addComponent<Spawner>();
    rt.engine().scenes().load("next");
    rt.step();
    EXPECT_EQ(scene.findIncludingInactive("smoke"), nullptr);
    EXPECT_EQ(scene.findIncludingInactive("debris"), nullptr);
    // The one object left is the "level" built by the new scene; the crate, smoke and debris are
    // gone.
    EXPECT_EQ(scene.objectCount(), 1u);
}

TEST_F(Fixture, UnknownSceneIsRefusedWithAnErrorLine) {
    ScopedLogCapture capture(rt.engine().log());
    rt.engine().scenes().load("nowhere");
    rt.step();
    // Checked after a step, so it does not matter whether the error comes from the load call or
    // from the end of the frame where loads take effect.
    EXPECT_TRUE(capture.contains(LogLevel::Error, "nowhere"));
    EXPECT_EQ(rt.engine().scenes().loadedSceneName(), "");
}

TEST_F(Fixture, PrefabClonesGetTheirPoseBeforeAwake) {
    struct PoseReader : Component {
        // Starts at -1 on each axis, so a pose never read by awake cannot pass for the expected
        // one.
        Vec3 seen{-1.f};
        void awake() override { seen = transform().position(); }
    };
    Prefab prefab("thing", [](Scene& s) -> SceneObject& {
        auto& root = s.createObject("thing");
        s.createObject("part", &root.transform()).transform().setLocalPosition({0, 1, 0});
        root.addComponent<PoseReader>();
        return root;
    });
    auto& holder = scene.createObject("holder");
    holder.transform().setPosition({10, 0, 0});
    // The pose is in world space. Under a holder at (10, 0, 0) a local reading would put the clone
    // at (11, 2, 3), but it is expected at (1, 2, 3). The quaternion takes w first, so this one is
    // the identity.
    auto& clone = scene.instantiate(prefab, &holder.transform(), {1, 2, 3}, Quat(1, 0, 0, 0));
    EXPECT_EQ(clone.transform().parent(), &holder.transform());
    EXPECT_EQ(clone.getComponent<PoseReader>()->seen, Vec3(1, 2, 3));
    // The part keeps its local offset from the prefab: (1, 2, 3) + (0, 1, 0) = (1, 3, 3).
    EXPECT_EQ(clone.transform().find("part")->position(), Vec3(1, 3, 3));
}

TEST_F(Fixture, ComponentLookupOnSelfParentAndChildren) {
    struct Marker : Component {};
    auto& root = scene.createObject("root");
    auto& mid = scene.createObject("mid", &root.transform());
    auto& leaf = scene.createObject("leaf", &mid.transform());
    auto& rootMarker = root.addComponent<Marker>();
    auto& leafMarker = leaf.addComponent<Marker>();
    EXPECT_EQ(mid.getComponentInParent<Marker>(), &rootMarker);
    EXPECT_EQ(leaf.getComponentInParent<Marker>(), &leafMarker) << "self comes first";
    EXPECT_EQ(mid.getComponentInChildren<Marker>(), &leafMarker);
    leaf.setActive(false);
    // The search in children passes over inactive objects unless true is given, so switching the
    // leaf off hides its marker without removing it.
    EXPECT_EQ(mid.getComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(mid.getComponentInChildren<Marker>(true), &leafMarker);
    EXPECT_EQ(root.getComponentsInChildren<Marker>(true).size(), 2u);
}

TEST_F(Fixture, TagsCompareExactly) {
    auto& o = scene.createObject("o");
    o.setTag("KillPlayer");
    EXPECT_TRUE(o.compareTag("KillPlayer"));
    // Neither case nor trailing spaces are evened out, so a tag has to be spelled exactly the same
    // wherever it is set and compared.
    EXPECT_FALSE(o.compareTag("killplayer"));
    EXPECT_FALSE(o.compareTag("KillPlayer "));
    EXPECT_EQ(scene.findAllWithTag("KillPlayer").size(), 1u);
}

} // namespace
