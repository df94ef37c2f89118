/*
 * Builds a HUD scene in code and runs it on a headless engine, so UIManager can be tested against
 * real components. HudWorld registers buildHud as the scene's builder, loads the scene and steps
 * until it has started. buildHud creates the objects, notes them in `Hud` and hands the same
 * pointers to UIManager, so a test can drive the manager and read the results through `h`.
 * UIManager's own setup is a separate call that must come after the load.
 */
#pragma once
// A small game scene "main" holding a screen canvas with every element UIManager animates,
// a camera rig with its poses, a play button and a SoundManager, loaded the way the game loads
// it. The builder refills `h` on every load, so a reload can be checked through it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "backends/headless/HeadlessRuntime.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSynth.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/Haptics.h"
#include "platform/services/Services.h"
#include "platform/store/Store.h"
#include "platform/ui/Ui.h"
#include "support/TestSupport.h"
#include "ui/UIManager.h"

namespace uigame {

using namespace platform;

// The starting colours of score, flash and topFlash have alphas of 0.9, 0.6 and 0.8. Code that
// fades back to full alpha instead of the starting one therefore gives a different colour.
inline constexpr Color scoreEditorColor{0.1f, 0.2f, 0.3f, 0.9f};
inline constexpr Color flashEditorColor{1.f, 0.9f, 0.8f, 0.6f};
inline constexpr Color topFlashEditorColor{0.2f, 0.2f, 0.2f, 0.8f};
// Both theme lists hold two entries, so index 0 or 1 is valid in either; keep their lengths equal
// when adding a theme.
inline const std::vector<Color> themeUiColors{{0.9f, 0.1f, 0.1f, 1.f}, {0.1f, 0.3f, 0.9f, 1.f}};
inline const std::vector<Color> themeFingerColors{{0.5f, 0.5f, 0.f, 1.f}, {0.f, 0.6f, 0.6f, 1.f}};

// Pointers into the loaded scene, which owns the objects. They are null before the first load, and
// a reload replaces them, so read them through `h` again afterwards and don't keep copies.
struct Hud {
    game::UIManager* ui = nullptr;
    Image* titleImage0 = nullptr;
    Image* titleImage1 = nullptr;
    Text* levelTitle = nullptr;
    Text* bestTitle = nullptr;
    MeshRenderer* logo = nullptr;
    Text* score = nullptr;
    Text* coins = nullptr;
    SceneObject* progressGroup = nullptr;
    Text* currentLevel = nullptr;
    Text* nextLevel = nullptr;
    SceneObject* settingsBTN = nullptr;
    Text* percentLine = nullptr;
    Image* finger = nullptr;
    Image* flash = nullptr;
    Image* topFlash = nullptr;
    Text* praise = nullptr;
    ProgressBar* gauge = nullptr;
    std::vector<SceneObject*> stars;
    Image* star = nullptr;
    SceneObject* percentageText = nullptr;
    SceneObject* levelCompleteUI = nullptr;
    Text* levelCompleteText = nullptr;
    Image* bgLevelComplete = nullptr;
    ParticleSystem* confetti = nullptr;
    ParticleSystem* celebrate = nullptr;
    Transform* camera = nullptr;
    Transform* endPose = nullptr;
    Transform* storePose = nullptr;
    SceneObject* fade = nullptr;
    SceneObject* dragHint = nullptr;
    SceneObject* storePanel = nullptr;
    std::vector<SceneObject*> boardItems;
    Text* comingSoon = nullptr;
    Button* playButton = nullptr;
};

/// Fills a scene with the HUD; runs inside the scene manager's Build.
inline void buildHud(Scene& scene, Hud& h) {
    // Clears what the last load left. Without this the push_back calls below would add to the old
    // vectors: after a second load `stars` would hold six entries, the first three pointing into
    // the old scene.
    h = Hud{};
    SceneObject& canvasObject = scene.createObject("canvas");
    Canvas& canvas = canvasObject.addComponent<Canvas>();
    Transform* root = &canvas.transform();

    // With no parent given, the object goes under the canvas and `at` counts from the canvas
    // centre; otherwise it counts from the parent. World objects such as the logo and the camera
    // skip this helper.
    auto place = [&](const std::string& name, Vec2 at, Transform* parent = nullptr) -> SceneObject& {
        SceneObject& o = scene.createObject(name, parent ? parent : root);
        o.transform().setLocalPosition(Vec3(at, 0.f));
        return o;
    };
    auto image = [&](const std::string& name, Vec2 at, Color color = Color::white(),
                     Transform* parent = nullptr) -> Image& {
        Image& i = place(name, at, parent).addComponent<Image>();
        i.color = color;
        return i;
    };
    auto text = [&](const std::string& name, Vec2 at, Transform* parent = nullptr) -> Text& {
        return place(name, at, parent).addComponent<Text>();
    };

    // The two title images start at different alphas, 0.9 and 1, so a fade has to treat each by
    // its own starting value.
    h.titleImage0 = &image("title0", {0, 0}, Color{1, 1, 1, 0.9f});
    h.titleImage1 = &image("title1", {0, 300});
    h.levelTitle = &text("levelTitle", {0, 500});
    h.bestTitle = &text("bestTitle", {0, 400});
    SceneObject& logo = scene.createObject("logo");
    logo.transform().setPosition({0, 2, 5});
    h.logo = &logo.addComponent<MeshRenderer>();

    h.score = &text("score", {0, 800});
    h.score->color = scoreEditorColor;
    // This scale, like those of praise (1.5) and the popping star (0.8), is not 1, so an animation
    // that ends at 1 instead of the starting scale shows up.
    h.score->transform().setLocalScale({2, 2, 1});
    h.score->object().setActive(false); // hidden until play begins
    h.coins = &text("coins", {400, 850});
    h.progressGroup = &place("progressGroup", {0, 700});
    h.currentLevel = &text("currentLevel", {-200, 0}, &h.progressGroup->transform());
    h.nextLevel = &text("nextLevel", {200, 0}, &h.progressGroup->transform());
    h.settingsBTN = &place("settingsBTN", {-450, 850});
    h.settingsBTN->setActive(false);
    h.finger = &image("finger", {0, -600});

    h.flash = &image("flash", {0, 0}, flashEditorColor);
    h.topFlash = &image("topFlash", {0, 900}, topFlashEditorColor);
    h.praise = &text("praise", {0, 200});
    h.praise->transform().setLocalScale({1.5f, 1.5f, 1});

    h.gauge = &place("gauge", {0, 600}).addComponent<ProgressBar>();
    h.gauge->style = ProgressBar::Style::Circular;
    // The stars sit at x = -100, 0 and 100 relative to the gauge and are plain objects with no
    // image of their own.
    for (int i = 0; i < 3; ++i)
        h.stars.push_back(
            &place("star" + std::to_string(i), {-100.f + 100.f * static_cast<float>(i), 0}, &h.gauge->transform()));
    h.star = &image("poppingStar", {0, 0}, Color::white(), &h.gauge->transform());
    h.star->transform().setLocalScale({0.8f, 0.8f, 1});
    h.star->object().setActive(false);
    h.percentageText = &place("percentageText", {0, -50}, &h.gauge->transform());

    h.levelCompleteUI = &place("levelComplete", {0, 0});
    Transform* complete = &h.levelCompleteUI->transform();
    h.levelCompleteText = &text("levelCompleteText", {0, 500}, complete);
    h.bgLevelComplete = &image("bgLevelComplete", {0, 0}, Color{0.2f, 0.4f, 0.6f, 1.f}, complete);
    // Covers the whole 1080 x 1920 reference screen. The play button is created later under the
    // same parent, so it lies above this image and gets the press.
    h.bgLevelComplete->size = {1080, 1920};
    h.percentLine = &text("percentLine", {0, 300}, complete);
    Image& playImage = image("playButton", {0, -500}, Color::white(), complete);
    playImage.size = {400, 160};
    // The button shares the image's object, so the image is its hit area: 200 x 80 pixels centred
    // on (270, 230) on the default 540 x 960 screen.
    h.playButton = &playImage.object().addComponent<Button>();
    // Hides the children too, so the play button can't be tapped until this object is made active.
    h.levelCompleteUI->setActive(false);
    h.confetti = &scene.createObject("confetti").addComponent<ParticleSystem>();
    h.celebrate = &scene.createObject("celebrate").addComponent<ParticleSystem>();

    // Not recorded in `Hud`; tests reach it through ui->gameOverUI.
    SceneObject& gameOver = place("gameOver", {0, 0});
    gameOver.setActive(false);
    // Created after the level complete screen, so it draws above it once activated.
    h.fade = &image("fade", {0, 0}, Color{0, 0, 0, 1}).object();
    h.fade->setActive(false);
    h.dragHint = &place("dragHint", {0, -700});
    h.storePanel = &place("storePanel", {0, -100});
    h.storePanel->setActive(false);
    h.comingSoon = &text("comingSoon", {0, 0}, &h.storePanel->transform());
    h.comingSoon->color = Color{0.3f, 0.3f, 0.3f, 0.2f};

    SceneObject& camera = scene.createObject("cameraRig");
    // Must match camInitialPosition and camInitialRotation, set on the manager below; change them
    // together.
    camera.transform().setPosition({0, 10, -8});
    camera.transform().setEulerAngles({50, 0, 0});
    h.camera = &camera.transform();
    SceneObject& endPose = scene.createObject("endPose");
    endPose.transform().setPosition({3, 6, -4});
    endPose.transform().setEulerAngles({20, 30, 0});
    h.endPose = &endPose.transform();
    SceneObject& storePose = scene.createObject("storePose");
    storePose.transform().setPosition({-5, 4, 2});
    // A yaw of 300 is the same heading as -60. From the rig's yaw of 0 the short way is 60 degrees
    // back, while blending the raw angles would turn 300 forward.
    storePose.transform().setEulerAngles({10, 300, 0});
    h.storePose = &storePose.transform();
    for (const char* name : {"board", "iron"}) h.boardItems.push_back(&scene.createObject(name));

    SceneObject& sound = scene.createObject("sound");
    auto& sm = sound.addComponent<game::SoundManager>();
    // All three slots share one source, so a test can watch a single AudioSource whichever slot
    // plays.
    sm.audio1 = &sound.addComponent<AudioSource>();
    sm.audio2 = sm.audio1;
    sm.audio3 = sm.audio1;
    sm.playBTNSound = AudioSynth::tone("click", ToneShape{});

    // Added last, when everything it refers to exists. Its fields can be filled in after
    // addComponent because start does not run until a later frame.
    game::UIManager& ui = scene.createObject("uiManager").addComponent<game::UIManager>();
    h.ui = &ui;
    ui.titleScreenImages = {h.titleImage0, h.titleImage1};
    ui.titleText = {h.levelTitle, h.bestTitle};
    ui.logoFade3D = h.logo;
    // The names cross here: myScoreText is `score` in `Hud`, while scoreText is `coins`.
    ui.myScoreText = h.score;
    ui.scoreText = h.coins;
    ui.progressGroup = h.progressGroup;
    ui.currentLevel = h.currentLevel;
    ui.nextLevel = h.nextLevel;
    ui.settingsBTN = h.settingsBTN;
    ui.onlyXAmountOfPlayers = h.percentLine;
    ui.UIColors = themeUiColors;
    ui.dragFingerColors = themeFingerColors;
    ui.forceToPlayerColorUI = {h.finger};
    ui.flashIMG = h.flash;
    ui.topFlashIMG = h.topFlash;
    ui.positiveMessageText = h.praise;
    ui.myStarCircularGague = h.gauge;
    ui.starsContainer = h.stars;
    ui.starGagueImage = h.star;
    ui.starColor = Color{1.f, 0.85f, 0.f, 1.f};
    ui.lostStarColor = Color{0.4f, 0.4f, 0.4f, 0.7f};
    ui.percentageText = h.percentageText;
    ui.levelCompleteUI = h.levelCompleteUI;
    ui.levelCompleteText = h.levelCompleteText;
    ui.bgLevelComplete = h.bgLevelComplete;
    ui.levelcompletePS2 = h.confetti;
    ui.celebratePS = h.celebrate;
    ui.cameraOBJ = h.camera;
    ui.cameraTargetEndLevel = h.endPose;
    ui.gameOverUI = &gameOver;
    ui.fadeOBJ = h.fade;
    ui.dragToMoveOBJ = h.dragHint;
    ui.targetStorePosition = h.storePose;
    ui.customizationContainer = h.storePanel;
    ui.customizationItemsToEnableDisable = h.boardItems;
    ui.myComingSoonText = h.comingSoon;
    ui.camInitialPosition = {0, 10, -8};
    ui.camInitialRotation = {50, 0, 0};
    // `ui` is a reference, so the lambda refers to the component itself and stays valid after this
    // function returns. Button and manager belong to the same scene.
    h.playButton->onClick = [&ui] { ui.pressedPlayBTN(); };
}

/// A runtime with the HUD scene; usable on its own where a table needs one world per case.
struct HudWorld {
    // HudFixture uses the default seed of 1; a test that needs another makes its own HudWorld.
    explicit HudWorld(std::uint32_t seed = 1) : rt(testsupport::quietSettings(seed)) {}
    // Must stay above `engine`, which is initialised from it.
    HeadlessRuntime rt;
    Engine& engine = rt.engine();
    Hud h;

    /// Stored values are set before this, as a previous run would have left them.
    void loadMain() {
        // The builder keeps `this` and runs again on each load of "main", so the HudWorld must not
        // move or be destroyed while scenes can still load.
        engine.scenes().registerScene("main", [this](Scene& scene) { buildHud(scene, h); });
        engine.scenes().load("main");
        rt.step(2); // the load ends the first frame; start runs at the beginning of the next
    }

    /// What GameManager does when the scene starts.
    void loadAndSetUp(int theme = 0) {
        // The order is fixed: `h.ui` is null until the load has run, and setup then acts on a
        // manager that has started.
        loadMain();
        h.ui->setupUIManager(theme);
    }

    int successHaptics() { return engine.services().haptics().count(HapticKind::Success); }
};

// The test framework makes a new object for each test, so no scene, stored pointer or haptic count
// carries over.
struct HudFixture : ::testing::Test, HudWorld {};

// The tolerance is far below one 8-bit colour step (1/255, about 0.004). Failures don't stop the
// test, so all the wrong channels are reported, but at lines in this helper; use SCOPED_TRACE to
// show the caller.
inline void expectColor(const Color& actual, const Color& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// Compares plain numbers, so Euler angles of 300 and -60 count as different although they are the
// same heading.
inline void expectVec(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace uigame
