#pragma once
// A small scene holding the customization store as the game lays it out: a screen canvas with
// three tab grids, three buy buttons and an item template whose button selects its item, a
// SoundManager for the unlock sound, and the store component on an object of its own. Saved
// state can be given before the store starts (`prepare`), to start from any stored position.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "audio/SoundManager.h"
#include "backends/headless/HeadlessRuntime.h"
#include "boot/StoredKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSynth.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/services/Haptics.h"
#include "platform/services/Services.h"
#include "platform/store/Store.h"
#include "platform/ui/Ui.h"
#include "support/TestSupport.h"
#include "ui/CustomizationManager.h"
#include "ui/GridContainer.h"
#include "ui/GridItem.h"

namespace storetest {

using namespace platform;
using game::CustomizationManager;

inline constexpr Color selectedTint{1.f, 0.8f, 0.f, 1.f};
inline constexpr Color unselectedTint{0.9f, 0.9f, 0.95f, 1.f};

struct StoreScene {
    explicit StoreScene(const std::function<void(Store&)>& prepare = {},
                        std::vector<std::vector<std::int32_t>> orders = {{0, 3, 1, 4, 1, 5, 9, 2, 6},
                                                                         {0, 8, 7, 6, 5, 4, 3, 2, 1},
                                                                         {0, 1, 2, 3, 4, 5, 6, 7, 8}})
        : folder(testsupport::freshFolder("store-scene")), rt(settings()) {
        rt.setScreenSize(540, 960);
        if (prepare) prepare(rt.engine().store());
        rt.engine().store().save(); // what was prepared is the saved state the game starts from
        Scene& scene = rt.engine().scene();
        Scene::Build build(scene);
        SceneObject& canvasObject = scene.createObject("canvas");
        auto& canvas = canvasObject.addComponent<Canvas>();
        canvas.referenceResolution = {540.f, 960.f};

        SceneObject& sound = scene.createObject("sound");
        auto& sm = sound.addComponent<game::SoundManager>();
        sm.audio1 = &sound.addComponent<AudioSource>();
        sm.audio2 = sm.audio1;
        sm.audio3 = sm.audio1;
        sm.unlockedCustomization = AudioSynth::tone("unlocked", ToneShape{});

        store = &scene.createObject("store").addComponent<CustomizationManager>();
        store->gridItemObject = Prefab("item", [](Scene& s) -> SceneObject& {
            SceneObject& root = s.createObject("item");
            auto& item = root.addComponent<game::GridItem>();
            root.addComponent<UiRect>().size = {90.f, 90.f};
            SceneObject& back = s.createObject("back", &root.transform());
            auto& bg = back.addComponent<Image>();
            bg.size = {90.f, 90.f};
            auto& press = back.addComponent<Button>();
            press.onClick = [&item] { item.pressedBTN(); };
            item.BGSelectedState = &bg;
            item.IronImage = &s.createObject("picture", &root.transform()).addComponent<Image>();
            item.IronImage->raycastTarget = false;
            item.questionMark = &s.createObject("question", &root.transform()).addComponent<Image>();
            item.questionMark->raycastTarget = false;
            item.selectedColor = selectedTint;
            item.unselectedColor = unselectedTint;
            return root;
        });
        for (int t = 0; t < 3; ++t) {
            // Each tab's grid in its own band of the screen; the store places nothing itself.
            SceneObject& grid = scene.createObject("grid" + std::to_string(t), &canvasObject.transform());
            grid.transform().setLocalPosition({0.f, 300.f - 250.f * static_cast<float>(t), 0.f});
            store->gridContainers.push_back(&grid.addComponent<game::GridContainer>());
            SceneObject& buy = scene.createObject("buy" + std::to_string(t), &canvasObject.transform());
            buy.transform().setLocalPosition({200.f, -400.f + 60.f * static_cast<float>(t), 0.f});
            buy.transform().setLocalScale(Vec3(1.5f));
            buy.addComponent<Image>().size = {60.f, 40.f};
            buy.addComponent<Button>().onClick = [this, t] { store->pressedButton(t); };
            buy.setActive(t == 0);
            buys.push_back(&buy);
        }
        store->Button1 = buys[0];
        store->Button2 = buys[1];
        store->Button3 = buys[2];
        for (int t = 0; t < 3; ++t) {
            auto& list = t == 0 ? store->container1 : t == 1 ? store->container2 : store->container3;
            for (int i = 0; i < 9; ++i) {
                pictures[t][i] = std::make_shared<Sprite>(std::make_shared<Texture>(4, 4));
                list.push_back(pictures[t][i]);
            }
        }
        store->orderUnlock1 = orders[0];
        store->orderUnlock2 = orders[1];
        store->orderUnlock3 = orders[2];
    }

    EngineSettings settings() {
        EngineSettings s = testsupport::quietSettings();
        s.dataFolder = folder;
        return s;
    }

    /// Lays the clones of a grid out in a row so each can be tapped.
    void layOut() {
        for (game::GridContainer* grid : store->gridContainers)
            for (std::size_t i = 0; i < grid->gridItems.size(); ++i)
                grid->gridItems[i]->transform().setLocalPosition({-240.f + 60.f * static_cast<float>(i), 0.f, 0.f});
    }
    Vec2 itemCentre(int tab, int item) { return item_(tab, item).BGSelectedState->screenRect().center(); }
    game::GridItem& item_(int tab, int item) {
        return *store->gridContainers[static_cast<std::size_t>(tab)]->gridItems[static_cast<std::size_t>(item)];
    }
    /// The store's state as shown: per item, 'S' selected and open, 'o' open, '?' locked.
    std::string shown(int tab) {
        std::string out;
        for (int i = 0; i < 9; ++i) {
            game::GridItem& it = item_(tab, i);
            const bool open = it.IronImage->object().activeSelf();
            EXPECT_NE(open, it.questionMark->object().activeSelf()) << "tab " << tab << " item " << i;
            const bool selected = it.BGSelectedState->color == selectedTint;
            out += open ? (selected ? 'S' : 'o') : '?';
        }
        return out;
    }
    Store& data() { return rt.engine().store(); }
    int coins() { return data().getInt(game::keys::coins, 0); }
    int haptics(HapticKind kind) { return rt.engine().services().haptics().count(kind); }
    /// What a fresh start of the game would read: the last save, not what is in memory.
    std::int32_t saved(const std::string& key, std::int32_t absent = 0) {
        Log quiet(false);
        return Store(folder, quiet).getInt(key, absent);
    }

    std::filesystem::path folder;
    HeadlessRuntime rt;
    CustomizationManager* store = nullptr;
    std::vector<SceneObject*> buys;
    std::shared_ptr<Sprite> pictures[3][9];
};

} // namespace storetest
