#pragma once
// GameUiBuilder: the game scene's screen canvas — the full-screen touch area, the title screen
// with its menu buttons and drag hint, the HUD (coin label, score label, progress row with its
// icons, bars, check marks and level markers, star gauge), the praise text, the two flashes,
// the folding hint, the level-complete and game-over screens, the store panel and the settings
// pop-up, the play fade and the wipe over every reload, and the house advert's source — with UIManager,
// ProgressGroupManager, CustomizationManager and SettingsContainer wired to them and every button bound to its handler.
//
// Contract: call `build` inside a Scene::Build, after the world objects it refers to exist.
// Laid out in the canvas's 1080x1920 reference units; anchored groups keep the HUD on the
// screen's edges on other shapes. Every decoration lets presses through, so a press anywhere
// but a button reaches the touch area, except while a modal panel (store, settings) is open:
// its full-screen backdrop takes every press. Main thread only.

#include <cstddef>
#include <vector>

#include "platform/core/Math.h"

namespace platform {
class MeshRenderer;
class ParticleSystem;
class Scene;
class SceneObject;
class Transform;
} // namespace platform

namespace content {

struct AssetLibrary;
struct ColorTheme;
struct MainSceneRefs;

class GameUiBuilder {
public:
    /// The world objects the UI refers to.
    struct WorldLinks {
        platform::Transform* cameraRig = nullptr;
        platform::Transform* levelCompletePose = nullptr;
        platform::Transform* storePose = nullptr;
        platform::Vec3 cameraHomePosition{0.f};
        platform::Vec3 cameraHomeEuler{0.f};
        platform::MeshRenderer* logo = nullptr;
        platform::ParticleSystem* levelCompleteBurst = nullptr;
        platform::ParticleSystem* celebration = nullptr;
        /// Hidden while the store is open.
        std::vector<platform::SceneObject*> hiddenInStore;
    };

    /// `themeIndex`: the colour theme this load starts in (the stored one), for the editor
    /// colours of texts and panels; the components apply the theme colours they own.
    GameUiBuilder(platform::Scene& scene, const AssetLibrary& assets, std::size_t themeIndex)
        : scene(scene), assets(assets), themeIndex(themeIndex) {}

    /// Builds the canvas and fills `refs.ui`, `refs.progressGroup`, `refs.canvas`,
    /// `refs.touchArea` and `refs.playButton`.
    void build(const WorldLinks& links, MainSceneRefs& refs);

private:
    void buildTitle(platform::Transform* canvas, MainSceneRefs& refs);
    void buildHud(platform::Transform* canvas, MainSceneRefs& refs);
    void buildProgressRow(platform::Transform* hud, MainSceneRefs& refs);
    void buildStarGauge(platform::Transform* hud, MainSceneRefs& refs);
    void buildOverlays(platform::Transform* canvas, MainSceneRefs& refs);
    void buildLevelComplete(platform::Transform* canvas, MainSceneRefs& refs);
    /// The free-coins button (a rewarded advert) on a screen.
    void buildFreeCoinsButton(platform::Transform* screen, MainSceneRefs& refs);
    /// The store panel and its logic (StoreUiBuilder.cpp).
    void buildStore(platform::Transform* canvas, MainSceneRefs& refs);
    /// The settings pop-up, opened by the title's settings button (StoreUiBuilder.cpp).
    void buildSettings(platform::Transform* canvas, MainSceneRefs& refs);
    /// The cloth wipe over everything that hides each reload (ScreenWipeBuilder.cpp).
    void buildScreenWipe(platform::Transform* canvas, MainSceneRefs& refs);
    /// What the house advert shows, from this scene's level and store (HouseAdvertBuilder.cpp).
    void buildHouseAdvert(platform::Transform* canvas, MainSceneRefs& refs);

    const ColorTheme* theme() const;
    platform::Color uiColor(platform::Color otherwise) const;

    platform::Scene& scene;
    const AssetLibrary& assets;
    std::size_t themeIndex;
};

} // namespace content
