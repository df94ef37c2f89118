// ProgressGroupManager: the three-slot and one-shirt rows, bar values, check marks and the
// level markers, on a small canvas built in the test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/headless/HeadlessRuntime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/render/Texture.h"
#include "platform/ui/Ui.h"
#include "support/TestSupport.h"
#include "ui/ProgressGroupManager.h"

namespace uigame {
namespace {

using namespace platform;

// Builds a canvas with one ProgressGroupManager wired to four slots, then calls its methods and
// reads the bars, icons, check marks and holders. Slots 0 to 2 belong to the three-garment row and
// slot 3 to one-shirt mode, which redirects the index-based calls to that slot. SetUp just builds;
// the row's start runs in the first rt.step, so the place of that step in a test decides whether
// start comes before or after its calls. Each sprite made here is a separate object, so comparing
// pointers tells which icon a slot holds.
std::shared_ptr<Sprite> sprite() { return std::make_shared<Sprite>(std::make_shared<Texture>(4, 4)); }

struct ProgressRow : ::testing::Test {
    HeadlessRuntime rt{testsupport::quietSettings()};
    // Bound to the scene of rt's engine, so rt has to be declared, and thereby constructed, before
    // it.
    Scene& scene = rt.engine().scene();
    game::ProgressGroupManager* row = nullptr;
    std::vector<SceneObject*> holders; // 0..2 the slots, 3 the one-shirt slot
    std::vector<ProgressBar*> bars;    // likewise
    std::vector<std::shared_ptr<Sprite>> editorIcons;
    const Color editorBarColor{0.1f, 0.8f, 0.2f, 1.f};

    void SetUp() override {
        Scene::Build build(scene);
        SceneObject& canvas = scene.createObject("canvas");
        canvas.addComponent<Canvas>();
        SceneObject& group = scene.createObject("progressGroup", &canvas.transform());
        row = &group.addComponent<game::ProgressGroupManager>();
        for (int i = 0; i < 4; ++i) {
            const std::string n = std::to_string(i);
            SceneObject& holder = scene.createObject("slot" + n, &group.transform());
            holders.push_back(&holder);
            ProgressBar& bar = scene.createObject("bar" + n, &holder.transform()).addComponent<ProgressBar>();
            bar.barColor = editorBarColor;
            bars.push_back(&bar);
            Image& icon = scene.createObject("icon" + n, &holder.transform()).addComponent<Image>();
            editorIcons.push_back(sprite());
            icon.sprite = editorIcons.back();
            row->tShirtImages.push_back(&icon);
            row->checkMarkIMGS.push_back(&scene.createObject("check" + n, &holder.transform()).addComponent<Image>());
        }
        // The icon and check-mark lists hold all four slots, but this list holds three and the
        // one-shirt bar is wired separately. An index that is valid for the icons can therefore be
        // past the end here.
        row->myProgressBars = {bars[0], bars[1], bars[2]};
        row->oneShirtModeProgressBar = bars[3];
        holders[3]->setActive(false);
        row->currentLevelCircle = &scene.createObject("currentLevelCircle", &group.transform()).transform();
        row->nextLevelCircle = &scene.createObject("nextLevelCircle", &group.transform()).transform();
        // With y and z non-zero, a move that resets them would show; one-shirt mode is expected to
        // change x alone.
        row->currentLevelCircle->setLocalPosition({-300, 12, 0.5f});
        row->nextLevelCircle->setLocalPosition({300, 12, 0.5f});
    }

    // Compares the objects' own switches, not what is visible: an icon can count as active while
    // its holder is hidden.
    void expectSlot(int i, bool icon, bool bar, bool check) {
        const auto s = static_cast<std::size_t>(i);
        EXPECT_EQ(row->tShirtImages[s]->object().activeSelf(), icon) << "icon " << i;
        EXPECT_EQ(bars[s]->object().activeSelf(), bar) << "bar " << i;
        EXPECT_EQ(row->checkMarkIMGS[s]->object().activeSelf(), check) << "check " << i;
    }
};

TEST_F(ProgressRow, StartZeroesTheSlotBarsAndHidesEveryCheckMark) {
    bars[0]->setValue(0.4f);
    bars[3]->setValue(0.6f);
    rt.step();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bars[static_cast<std::size_t>(i)]->value(), 0.f) << i;
    EXPECT_FLOAT_EQ(bars[3]->value(), 0.6f); // the one-shirt bar is not the row's to reset
    for (Image* check : row->checkMarkIMGS) EXPECT_FALSE(check->object().activeSelf()) << check->object().name();
}

TEST_F(ProgressRow, ThreeGarmentLevel) {
    rt.step();
    auto a = sprite(), b = sprite(), c = sprite();
    row->setTShirtImages(a, b, c);
    EXPECT_EQ(row->tShirtImages[0]->sprite, a);
    EXPECT_EQ(row->tShirtImages[1]->sprite, b);
    EXPECT_EQ(row->tShirtImages[2]->sprite, c);
    EXPECT_EQ(row->tShirtImages[3]->sprite, editorIcons[3]);
    EXPECT_FALSE(row->isOneShirtMode);

    struct Case {
        int index;
        float set;
        float read;
    };
    // Values are clamped to 0..1: 1.3 reads back as 1 and -0.2 as 0. The last row writes slot 0 a
    // second time, where 1 has to replace the earlier 0.25.
    const Case values[] = {{0, 0.25f, 0.25f}, {1, 1.3f, 1.f}, {2, -0.2f, 0.f}, {0, 1.f, 1.f}};
    for (const Case& v : values) {
        row->setProgressBarValue(v.index, v.set);
        EXPECT_FLOAT_EQ(row->getProgressBarValue(v.index), v.read) << v.index << " " << v.set;
        EXPECT_FLOAT_EQ(bars[static_cast<std::size_t>(v.index)]->value(), v.read);
    }
    EXPECT_EQ(bars[3]->value(), 0.f);

    for (int done = 0; done < 3; ++done) {
        SCOPED_TRACE(done);
        // Earlier slots keep their check marks: at done = 1, slots 0 and 1 show just the check,
        // and slot 2 still shows its icon and bar.
        row->hideShirtAndEnableCheck(done);
        for (int i = 0; i < 3; ++i) expectSlot(i, i > done, i > done, i <= done);
        EXPECT_TRUE(holders[static_cast<std::size_t>(done)]->activeSelf()); // the check sits in the holder
        EXPECT_FALSE(row->checkMarkIMGS[3]->object().activeSelf());
    }

    // Out of the three slots: nothing happens and nothing is read.
    row->setProgressBarValue(3, 0.5f);
    row->hideShirtAndEnableCheck(-1);
    EXPECT_EQ(row->getProgressBarValue(7), 0.f);
    EXPECT_EQ(bars[3]->value(), 0.f);
    // Slot 3 still has its icon and bar switched on, under the holder that SetUp hid, so the calls
    // with 3 and -1 have left it untouched.
    expectSlot(3, true, true, false);
}

TEST_F(ProgressRow, OneGarmentLevel) {
    auto only = sprite();
    row->setOneShirtMode(only); // level set-up may come before the row's start
    // Start runs after the mode was set and must not undo it: the mode, the icon and the hidden
    // holders are checked after this step.
    rt.step();
    EXPECT_TRUE(row->isOneShirtMode);
    EXPECT_EQ(row->tShirtImages[3]->sprite, only);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(row->tShirtImages[static_cast<std::size_t>(i)]->sprite, editorIcons[static_cast<std::size_t>(i)]);
        EXPECT_FALSE(holders[static_cast<std::size_t>(i)]->activeSelf()) << i;
    }
    EXPECT_TRUE(holders[3]->activeSelf());
    // x goes from -300 to -46, and on the next line from 300 to 46, while y and z stay.
    EXPECT_EQ(row->currentLevelCircle->localPosition(), Vec3(-46, 12, 0.5f));
    EXPECT_EQ(row->nextLevelCircle->localPosition(), Vec3(46, 12, 0.5f));

    // Whatever index the caller passes, the one-shirt slot answers.
    row->setProgressBarValue(2, 0.5f);
    EXPECT_FLOAT_EQ(row->getProgressBarValue(0), 0.5f);
    EXPECT_FLOAT_EQ(bars[3]->value(), 0.5f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bars[static_cast<std::size_t>(i)]->value(), 0.f);
    row->setProgressBarValue(9, 1.4f);
    // The 1.4 written through index 9 is clamped to 1 and read back through -3. In three-slot mode
    // such indexes are ignored; here they reach the one bar.
    EXPECT_FLOAT_EQ(row->getProgressBarValue(-3), 1.f);

    row->hideShirtAndEnableCheck(1);
    expectSlot(3, false, false, true);
    EXPECT_TRUE(holders[3]->activeSelf());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(row->checkMarkIMGS[static_cast<std::size_t>(i)]->object().activeSelf());
}

TEST_F(ProgressRow, BarColourReachesTheSlotBarsOnly) {
    rt.step();
    const Color picked{0.9f, 0.3f, 0.1f, 1.f};
    row->setProgressBarColor(picked);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bars[static_cast<std::size_t>(i)]->barColor, picked) << i;
    EXPECT_EQ(bars[3]->barColor, editorBarColor);
}

} // namespace
} // namespace uigame
