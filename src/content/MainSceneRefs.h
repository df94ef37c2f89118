#pragma once
// MainSceneRefs: what the builder of the game scene made, by role, so the content checks,
// the tests and the benchmarks can look at the real scene without searching it by name.
// Pointers into the scene; valid until the scene is loaded again. Main thread only.

#include <vector>

namespace platform {
class Camera;
class Canvas;
class ObjectPool;
class SceneObject;
} // namespace platform

namespace game {
class CameraFraming;
class ClothesAnimationContainer;
class ClothesController;
class CustomizationManager;
class ObjectParalax;
class SettingsContainer;
class GameManager;
class GemSpawnerContainer;
class HouseAdvertSource;
class ObstacleManager;
class ProgressGroupManager;
class ScreenWipe;
class SoundManager;
class UIManager;
} // namespace game

namespace content {

struct MainSceneRefs {
    game::GameManager* gameManager = nullptr;
    game::UIManager* ui = nullptr;
    game::ProgressGroupManager* progressGroup = nullptr;
    game::SoundManager* sound = nullptr;
    game::ObstacleManager* obstacles = nullptr;
    game::GemSpawnerContainer* gems = nullptr;
    game::ClothesController* clothes = nullptr;
    game::ClothesAnimationContainer* folding = nullptr;
    platform::ObjectPool* pool = nullptr;
    platform::Camera* camera = nullptr;
    /// Fits the camera's field of view to the screen's shape.
    game::CameraFraming* framing = nullptr;
    platform::Canvas* canvas = nullptr;
    /// The full-screen element carrying the pointer listener.
    platform::SceneObject* touchArea = nullptr;
    /// The level-complete screen's play button.
    platform::SceneObject* playButton = nullptr;
    /// The game-over screen's free-coins button (asks for a rewarded advert).
    platform::SceneObject* freeCoinsButton = nullptr;
    /// The title's menu buttons.
    platform::SceneObject* settingsButton = nullptr;
    platform::SceneObject* storeButton = nullptr;
    /// The store's logic and the settings pop-up.
    game::CustomizationManager* store = nullptr;
    game::SettingsContainer* settings = nullptr;
    /// The wipe over every reload, and what the house advert shows.
    game::ScreenWipe* screenWipe = nullptr;
    game::HouseAdvertSource* houseAdvert = nullptr;
    /// The backdrop's scrolling columns.
    std::vector<game::ObjectParalax*> scenery;
    /// The number of items in store tab 0 (the iron models the assets offer).
    int ironStoreItems = 0;
    /// The level group this load uses (the stored level's).
    int levelGroupIndex = 0;
};

} // namespace content
