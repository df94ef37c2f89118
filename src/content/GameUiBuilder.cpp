/*
 * Creates the game scene's screen canvas and hands pointers to its pieces to the managers that
 * drive them later. `build` makes the canvas and its UIManager first, then runs the sub-builders
 * in drawing order, from the touch area upwards. They share state through `refs`: `refs.ui` is set
 * by `build`, while `refs.gameManager` must be set before `build` is called. Screens and hints
 * that appear later in play are built here too and left inactive. Colours come from the theme at
 * `themeIndex`, with a fixed fallback where the lists have no entry.
 */
#include "content/GameUiBuilder.h"

#include "content/MainSceneRefs.h"
#include "content/SceneKit.h"
#include "content/assets/AssetLibrary.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/UiAnchor.h"
#include "play/GameManager.h"
#include "play/PointerListener.h"
#include "ui/ProgressGroupManager.h"
#include "ui/UIManager.h"

namespace content {

using platform::Color;
using platform::Transform;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr Color kPill = Color::hex(0x000000, 0.32f);
constexpr Color kBarBack = Color::hex(0x000000, 0.28f);
constexpr Color kBarFill = Color::hex(0x57E389);
constexpr Color kCheck = Color::hex(0x3DD68C);
constexpr Color kDarkText = Color::hex(0x2B2D42);
constexpr Color kDragPlate = Color::hex(0x2B2D42, 0.72f);
// Presses anywhere on the screen land here; the element is far larger than any screen shape.
constexpr Vec2 kEverywhere{6000.f, 6000.f};

/// A group pinned to a point of the canvas rect.
platform::SceneObject& anchored(platform::Scene& scene, const char* name, Transform* parent, Vec2 anchor,
                                Vec2 offset = Vec2(0.f)) {
    // The group has no size of its own: it only moves the origin its children are laid out from.
    // With anchor (0.5, 1) the origin is the middle of the top edge, so a child at y -610 sits 610
    // units below that edge on any screen shape.
    platform::SceneObject& o = kit::object(scene, name, parent);
    auto& a = o.addComponent<platform::UiAnchor>();
    a.anchor = anchor;
    a.offset = offset;
    return o;
}

/// A button: an image that takes presses, with a label or an icon on it.
platform::Button& button(platform::Scene& scene, const char* name, Transform* parent, Vec2 position, Vec2 size,
                         std::shared_ptr<platform::Sprite> sprite, Color color, std::function<void()> onClick) {
    // The last argument makes the face take presses. Labels and icons put on it are made without
    // it, so a press on them still reaches the button.
    platform::Image& face = kit::image(scene, name, parent, position, size, std::move(sprite), color, true);
    face.preserveAspect = false;
    auto& b = face.object().addComponent<platform::Button>();
    b.targetGraphic = &face;
    b.onClick = std::move(onClick);
    return b;
}

// Makes a straight bar in the HUD's colours, with `position` local to `parent`. The ring of the
// star gauge does not go through here, as it needs another style and fill colour.
platform::ProgressBar& bar(platform::Scene& scene, const char* name, Transform* parent, Vec2 position, Vec2 size) {
    platform::SceneObject& o = kit::object(scene, name, parent, Vec3(position, 0.f));
    auto& b = o.addComponent<platform::ProgressBar>();
    b.size = size;
    b.barColor = kBarFill;
    b.backgroundColor = kBarBack;
    b.easeRate = 10.f;
    return b;
}

} // namespace

const ColorTheme* GameUiBuilder::theme() const {
    // Null when the index is past the end, which includes an empty theme list, so callers test the
    // result and fall back to a fixed colour.
    return themeIndex < assets.themes.size() ? &assets.themes[themeIndex] : nullptr;
}

Color GameUiBuilder::uiColor(Color otherwise) const {
    // Checked against its own list, not against `themes`, because the two may differ in length:
    // with index 4 and three interface colours the result is `otherwise`, even if theme 4 exists.
    return themeIndex < assets.themeLists.UIColors.size() ? assets.themeLists.UIColors[themeIndex] : otherwise;
}

void GameUiBuilder::build(const WorldLinks& links, MainSceneRefs& refs) {
    platform::SceneObject& canvasObject = kit::object(scene, "GameCanvas", nullptr);
    auto& canvas = canvasObject.addComponent<platform::Canvas>();
    canvas.referenceResolution = {1080.f, 1920.f};
    canvas.scaleMode = platform::Canvas::ScaleMode::ShrinkToFit;
    refs.canvas = &canvas;
    // Posed now, so what wakes in this build (the store panel's home) sees screen positions.
    canvas.refresh();
    Transform* root = &canvasObject.transform();

    auto& ui = canvasObject.addComponent<game::UIManager>();
    // Set before the sub-builders run, since they dereference `refs.ui` in their first lines.
    refs.ui = &ui;
    ui.UIColors = assets.themeLists.UIColors;
    ui.dragFingerColors = assets.themeLists.dragFingerColors;
    ui.logoFade3D = links.logo;
    ui.cameraOBJ = links.cameraRig;
    ui.cameraTargetEndLevel = links.levelCompletePose;
    ui.targetStorePosition = links.storePose;
    ui.camInitialPosition = links.cameraHomePosition;
    ui.camInitialRotation = links.cameraHomeEuler;
    ui.levelcompletePS2 = links.levelCompleteBurst;
    ui.celebratePS = links.celebration;
    // Assigned here and extended in `buildTitle`, so this has to stay ahead of that call;
    // assigning afterwards would drop the title, menu and hint from the list.
    ui.customizationItemsToEnableDisable = links.hiddenInStore;

    // Bottom of the draw order, so every button above it takes its own presses first.
    platform::Image& touch =
        kit::image(scene, "TouchArea", root, Vec2(0.f), kEverywhere, nullptr, Color::clear(), true);
    // The image has no sprite and a clear colour, so it is there purely to receive presses for the
    // listener on the same object.
    touch.object().addComponent<game::PointerListener>();
    refs.touchArea = &touch.object();

    // The order of these calls is the stacking order. Level complete comes after the HUD and the
    // title so that its backdrop covers both, and moving a call changes what is hidden and which
    // element gets a press.
    buildHud(root, refs);
    buildTitle(root, refs);
    buildOverlays(root, refs);
    buildLevelComplete(root, refs);
    buildStore(root, refs);
    buildSettings(root, refs);

    // The fade shown by the play button swallows further presses until the reload; the wipe
    // on top of it is what the player sees.
    platform::Image& fade =
        kit::image(scene, "Fade", root, Vec2(0.f), kEverywhere, assets.sprites.white, Color::clear(), true);
    fade.preserveAspect = false;
    // Has to start inactive: it is as large as the touch area, lies above the buttons and takes
    // presses, so left on it would block the whole interface.
    fade.object().setActive(false);
    ui.fadeOBJ = &fade.object();
    buildScreenWipe(root, refs);
    // Comes last because it copies `refs.gameManager` and `refs.store` as they stand at this
    // moment; a pointer filled in later would not reach the advert's source.
    buildHouseAdvert(root, refs);
}

void GameUiBuilder::buildTitle(Transform* canvas, MainSceneRefs& refs) {
    game::UIManager& ui = *refs.ui;
    // Light text on a banner in the theme's interface colour, which stands out from the board.
    const Color titleColor = uiColor(kDarkText);
    const Color panelText = Color::white();

    // The banner and its two lines are siblings under this group, so the texts must be made after
    // the banner to lie on top of it. The banner spans y -475 to -745; the level line (-520 to
    // -650) and the best line (-648 to -712) both fit inside.
    platform::SceneObject& title = anchored(scene, "Title", canvas, Vec2(0.5f, 1.f));
    Transform* t = &title.transform();
    // Under the 3D logo that hovers over the board's far end.
    platform::Image& banner =
        kit::image(scene, "TitleBanner", t, Vec2(0.f, -610.f), Vec2(820.f, 270.f), assets.sprites.panel, titleColor);
    banner.preserveAspect = false;
    platform::Text& level =
        kit::text(scene, "TitleLevel", t, Vec2(0.f, -585.f), Vec2(780.f, 130.f), "Level 1", 104.f, panelText, true);
    platform::Text& best =
        kit::text(scene, "TitleBest", t, Vec2(0.f, -680.f), Vec2(780.f, 64.f), "Best: 0", 48.f, panelText);
    // These two assignments start the lists that the rest of this method appends to, so they must
    // come before the first `push_back`. The level line is entry 0 of `titleText` and the best
    // line entry 1.
    ui.titleScreenImages = {&banner};
    ui.titleText = {&level, &best};

    // The menu buttons belong to the title: they fade away with it when play begins.
    platform::SceneObject& menu = anchored(scene, "MenuButtons", canvas, Vec2(0.f, 1.f));
    Transform* m = &menu.transform();
    // `ui` is a reference to the component itself, so the handler's capture stays valid after this
    // method returns, for as long as the component lives. The two buttons are 130 high with
    // centres 150 apart, which leaves a gap of 20 between them.
    platform::Button& settings =
        button(scene, "SettingsButton", m, Vec2(100.f, -110.f), Vec2(130.f, 130.f), assets.sprites.roundButton,
               Color::hex(0xFFFFFF, 0.95f), [&ui] { ui.pressedSettingsBTN(); });
    platform::Image& gear = kit::image(scene, "Gear", &settings.object().transform(), Vec2(0.f), Vec2(80.f, 80.f),
                                       assets.sprites.gear, kDarkText);
    platform::Button& store =
        button(scene, "StoreButton", m, Vec2(100.f, -260.f), Vec2(130.f, 130.f), assets.sprites.roundButton,
               Color::hex(0xFFFFFF, 0.95f), [&ui] { ui.pressedStoreBTN(); });
    platform::Image& bag = kit::image(scene, "Bag", &store.object().transform(), Vec2(0.f), Vec2(80.f, 80.f),
                                      assets.sprites.bag, kDarkText);
    ui.settingsBTN = &settings.object();
    refs.settingsButton = &settings.object();
    refs.storeButton = &store.object();
    // The faces were made by `button`, which puts the Image and the Button on one object, so this
    // lookup finds an image. The icons are listed separately because they are images of their own
    // with their own colour.
    ui.titleScreenImages.push_back(settings.object().getComponent<platform::Image>());
    ui.titleScreenImages.push_back(store.object().getComponent<platform::Image>());
    ui.titleScreenImages.push_back(&gear);
    ui.titleScreenImages.push_back(&bag);

    // The drag-to-move hint: a hand sliding along its track, tinted with the theme.
    platform::SceneObject& hint = anchored(scene, "DragToMove", canvas, Vec2(0.5f, 0.f), Vec2(0.f, 260.f));
    Transform* h = &hint.transform();
    platform::Image& track =
        kit::image(scene, "DragTrack", h, Vec2(0.f, 0.f), Vec2(560.f, 120.f), assets.sprites.dragArrows);
    platform::Image& hand =
        kit::image(scene, "DragHand", h, Vec2(-190.f, -30.f), Vec2(150.f, 150.f), assets.sprites.hand);
    // The hand starts at x -190 and travels to 190 at an unchanged height. Being 150 wide it
    // covers -265 to 265, which stays within the track's -280 to 280. Yoyo brings it back the same
    // way instead of jumping to the start.
    auto& slide = hand.object().addComponent<platform::TweenAnimation>();
    slide.kind = platform::TweenAnimation::Kind::LocalMove;
    slide.endValue = Vec3(190.f, -30.f, 0.f);
    slide.duration = 1.1f;
    slide.ease = platform::Ease::InOutSine;
    slide.loops = -1;
    slide.loopType = platform::LoopType::Yoyo;
    // White on a dark pill: the words lie over the board, whose cover is near white on some
    // levels and coloured on others, so no single text colour reads on all of them.
    platform::Image& plate =
        kit::image(scene, "DragTextPlate", h, Vec2(0.f, -140.f), Vec2(640.f, 84.f), assets.sprites.panel, kDragPlate);
    plate.preserveAspect = false;
    platform::Text& say = kit::text(scene, "DragText", h, Vec2(0.f, -140.f), Vec2(620.f, 80.f), "HOLD & DRAG TO IRON",
                                    48.f, Color::white(), true);
    ui.dragToMoveOBJ = &hint;
    // The plate is left out of this list on purpose of contrast: it must stay dark behind the
    // white words. It does join `titleScreenImages` below, so it goes away together with them.
    ui.forceToPlayerColorUI = {&track, &hand};
    ui.titleScreenImages.push_back(&track);
    ui.titleScreenImages.push_back(&hand);
    ui.titleScreenImages.push_back(&plate);
    // The store shows the iron alone: the title's banner, menu and hint step aside with the board.
    for (platform::SceneObject* o : {&title, &menu, &hint}) ui.customizationItemsToEnableDisable.push_back(o);
    ui.titleText.push_back(&say);
}

void GameUiBuilder::buildHud(Transform* canvas, MainSceneRefs& refs) {
    game::UIManager& ui = *refs.ui;
    // Children count x from the middle of the screen and y down from its top edge. The reference
    // width leaves 540 units on either side, so the coin pill, 280 wide at x 360, ends at 500.
    platform::SceneObject& hud = anchored(scene, "HUD", canvas, Vec2(0.5f, 1.f));
    Transform* h = &hud.transform();

    buildProgressRow(h, refs);

    platform::Image& pill =
        kit::image(scene, "CoinPill", h, Vec2(360.f, -250.f), Vec2(280.f, 96.f), assets.sprites.panel, kPill);
    pill.preserveAspect = false;
    kit::image(scene, "CoinIcon", &pill.object().transform(), Vec2(-88.f, 0.f), Vec2(72.f, 72.f), assets.sprites.coin);
    // Despite the similar names, `scoreText` is the coin label in the pill, while `myScoreText`,
    // set below, is the large score in the middle. Swapping them would put each number in the
    // other's place.
    ui.scoreText = &kit::text(scene, "CoinLabel", &pill.object().transform(), Vec2(36.f, 0.f), Vec2(180.f, 90.f), "0",
                              58.f, Color::white(), true);

    platform::Text& score =
        kit::text(scene, "ScoreLabel", h, Vec2(0.f, -280.f), Vec2(500.f, 150.f), "0", 130.f, Color::white(), true);
    score.object().setActive(false); // shown when play begins
    ui.myScoreText = &score;

    // The raw coverage readout is a developer's aid: written every tick, never shown.
    platform::Text& coverage =
        kit::text(scene, "CoverageReadout", h, Vec2(0.f, -200.f), Vec2(400.f, 50.f), "0%", 34.f, Color::white());
    coverage.object().setActive(false);
    // Goes to GameManager, not UIManager. The object is inactive, but the pointer must still be
    // set because the text is written while hidden.
    refs.gameManager->testTextPercentage = &coverage;

    buildStarGauge(h, refs);

    // The top wall-hit flash hugs the top edge.
    platform::Image& topFlash = kit::image(scene, "TopFlash", h, Vec2(0.f, -220.f), Vec2(1400.f, 440.f),
                                           assets.sprites.flash, Color::hex(0xFFFFFF, 0.f));
    // The image is 440 high with its centre 220 below the edge, so its upper side lies exactly on
    // the edge. Stretching has to be allowed for it to fill 1400 by 440, and its alpha of 0 keeps
    // it unseen at first.
    topFlash.preserveAspect = false;
    ui.topFlashIMG = &topFlash;
}

void GameUiBuilder::buildProgressRow(Transform* hud, MainSceneRefs& refs) {
    game::UIManager& ui = *refs.ui;
    platform::SceneObject& row = kit::object(scene, "ProgressRow", hud, Vec3(0.f, -120.f, 0.f));
    // The group's lists go by position. Entries 0 to 2 of the icons and check marks are the three
    // slots from left to right, and entry 3 is the one-garment slot. `myProgressBars` holds just
    // the three slot bars; the single bar has its own field.
    auto& group = row.addComponent<game::ProgressGroupManager>();
    refs.progressGroup = &group;
    ui.progressGroup = &row;
    Transform* r = &row.transform();

    const float slotX[3] = {-210.f, 0.f, 210.f};
    for (int i = 0; i < 3; ++i) {
        platform::SceneObject& slot = kit::object(scene, "Slot" + std::to_string(i), r, Vec3(slotX[i], 0.f, 0.f));
        Transform* s = &slot.transform();
        // The icon is made without a sprite, as this builder does not know which garment the slot
        // stands for. The check mark is made after it, so that it is drawn over the icon.
        group.tShirtImages.push_back(
            &kit::image(scene, "Icon", s, Vec2(0.f, 22.f), Vec2(110.f, 110.f), nullptr, Color::white()));
        group.myProgressBars.push_back(&bar(scene, "Bar", s, Vec2(0.f, -56.f), Vec2(170.f, 26.f)));
        group.checkMarkIMGS.push_back(
            &kit::image(scene, "Check", s, Vec2(0.f, 0.f), Vec2(100.f, 100.f), assets.sprites.checkMark, kCheck));
    }
    platform::SceneObject& single = kit::object(scene, "OneShirtSlot", r);
    single.setActive(false); // shown by the one-garment set-up
    Transform* s = &single.transform();
    // Must follow the loop above, so that this icon lands at index 3; the check mark below relies
    // on the same order.
    group.tShirtImages.push_back(
        &kit::image(scene, "Icon", s, Vec2(0.f, 26.f), Vec2(130.f, 130.f), nullptr, Color::white()));
    group.oneShirtModeProgressBar = &bar(scene, "Bar", s, Vec2(0.f, -62.f), Vec2(230.f, 30.f));
    group.checkMarkIMGS.push_back(
        &kit::image(scene, "Check", s, Vec2(0.f, 0.f), Vec2(110.f, 110.f), assets.sprites.checkMark, kCheck));

    // The level markers live in a holder scaled 4x, so the one-garment offsets (+-46 local)
    // put them either side of the single bar; three garments push them out to +-100 (400).
    platform::SceneObject& markers = kit::object(scene, "LevelMarkers", r, Vec3(0.f), Vec3(0.f), Vec3(4.f, 4.f, 1.f));
    const Color marker = uiColor(Color::white());
    // `label` is an output parameter: passing `ui.currentLevel` or `ui.nextLevel` lets the helper
    // store the number's text straight into UIManager, while the disc's transform is returned for
    // the progress group to move.
    auto makeMarker = [&](const char* name, float x, std::shared_ptr<platform::Sprite> sprite,
                          platform::Text*& label) -> Transform* {
        // Sizes here are multiplied by the holder's scale of 4: a 28 unit disc shows as 112, and
        // at local x 100 it is centred on 400 and ends at 456, inside the 540 units of half the
        // screen. The font size of 13 likewise shows as 52.
        platform::Image& disc =
            kit::image(scene, name, &markers.transform(), Vec2(x, 0.f), Vec2(28.f, 28.f), std::move(sprite), marker);
        label = &kit::text(scene, "Number", &disc.object().transform(), Vec2(0.f), Vec2(28.f, 20.f), "1", 13.f,
                           Color::white(), true);
        return &disc.object().transform();
    };
    // Starts at the offsets used for three garments.
    group.currentLevelCircle =
        makeMarker("CurrentLevelCircle", -100.f, assets.sprites.levelMarkerCurrent, ui.currentLevel);
    group.nextLevelCircle = makeMarker("NextLevelCircle", 100.f, assets.sprites.levelMarkerNext, ui.nextLevel);
}

void GameUiBuilder::buildStarGauge(Transform* hud, MainSceneRefs& refs) {
    game::UIManager& ui = *refs.ui;
    platform::SceneObject& gauge = kit::object(scene, "StarGauge", hud, Vec3(-380.f, -260.f, 0.f));
    auto& ring = gauge.addComponent<platform::ProgressBar>();
    ring.size = {150.f, 150.f};
    ring.style = platform::ProgressBar::Style::Circular;
    ring.barColor = Color::hex(0xFFD23F);
    ring.backgroundColor = kBarBack;
    ui.myStarCircularGague = &ring;
    Transform* g = &gauge.transform();
    // Positions are relative to the ring's centre. The ring's radius is 75 and a star is 50 high,
    // so the outer stars at y -100 begin right at its lower edge, and the middle one hangs 15
    // lower to follow the curve.
    const Vec2 holders[3] = {{-60.f, -100.f}, {0.f, -115.f}, {60.f, -100.f}};
    for (int i = 0; i < 3; ++i) {
        platform::Image& star = kit::image(scene, "Star" + std::to_string(i), g, holders[i], Vec2(50.f, 50.f),
                                           assets.sprites.star, Color::hex(0xFFD23F));
        // Pushed from left to right, so index 0 is the left star.
        ui.starsContainer.push_back(&star.object());
    }
    platform::Image& pop =
        kit::image(scene, "StarPop", g, Vec2(0.f), Vec2(110.f, 110.f), assets.sprites.star, Color::hex(0xFFD23F));
    pop.object().setActive(false);
    ui.starGagueImage = &pop;
    ui.starColor = Color::hex(0xFFD23F);
    ui.lostStarColor = Color::hex(0x8D99AE);
    platform::Text& percent =
        kit::text(scene, "GaugePercent", g, Vec2(0.f), Vec2(140.f, 60.f), "0%", 40.f, Color::white(), true);
    // UIManager gets the object here, not the Text component as with the other labels.
    ui.percentageText = &percent.object();
}

void GameUiBuilder::buildOverlays(Transform* canvas, MainSceneRefs& refs) {
    game::UIManager& ui = *refs.ui;
    const Color praise = uiColor(Color::white());
    // A direct child of the canvas, so its position counts from the middle of the screen and
    // positive y is up, unlike the texts in the top-anchored groups.
    platform::Text& message =
        kit::text(scene, "Praise", canvas, Vec2(0.f, 330.f), Vec2(1000.f, 170.f), "Awesome!", 140.f, praise, true);
    message.object().setActive(false); // each pop-up shows it
    ui.positiveMessageText = &message;

    // The edge glow starts transparent: each flash runs from 0.15 back to this alpha.
    platform::Image& flash = kit::image(scene, "Flash", canvas, Vec2(0.f), Vec2(1400.f, 2400.f), assets.sprites.flash,
                                        Color::hex(0xFF4D6D, 0.f));
    flash.preserveAspect = false;
    ui.flashIMG = &flash;

    // The folding hint over the closet.
    platform::SceneObject& tap = anchored(scene, "TapToFold", canvas, Vec2(0.5f, 0.f), Vec2(0.f, 330.f));
    platform::Image& finger =
        kit::image(scene, "TapHand", &tap.transform(), Vec2(0.f, 40.f), Vec2(190.f, 190.f), assets.sprites.tapHint);
    auto& pulse = finger.object().addComponent<platform::TweenAnimation>();
    pulse.kind = platform::TweenAnimation::Kind::Scale;
    // The hand shrinks from full size to 0.82 and back, which reads as a repeated tap.
    pulse.endValue = Vec3(0.82f, 0.82f, 1.f);
    pulse.duration = 0.45f;
    pulse.ease = platform::Ease::InOutSine;
    pulse.loops = -1;
    pulse.loopType = platform::LoopType::Yoyo;
    // `this->` is required: the local variable is already in scope in its own initialiser and
    // hides the method of the same name.
    const ColorTheme* theme = this->theme();
    kit::text(scene, "TapText", &tap.transform(), Vec2(0.f, -120.f), Vec2(900.f, 90.f), "TAP TO FOLD!", 72.f,
              theme ? theme->backgroundText : Color::white(), true);
    // Once the garment is folded, the next tap puts it away: an arrow up to its shelf instead.
    platform::SceneObject& store = kit::object(scene, "ThrowCue", &tap.transform());
    platform::Image& arrow = kit::image(scene, "StoreArrow", &store.transform(), Vec2(0.f, 250.f), Vec2(96.f, 128.f),
                                        assets.sprites.storeArrow);
    auto& nudge = arrow.object().addComponent<platform::TweenAnimation>();
    nudge.kind = platform::TweenAnimation::Kind::Scale;
    nudge.endValue = Vec3(1.15f, 1.15f, 1.f);
    nudge.duration = 0.45f;
    nudge.ease = platform::Ease::InOutSine;
    nudge.loops = -1;
    nudge.loopType = platform::LoopType::Yoyo;
    kit::text(scene, "StoreText", &store.transform(), Vec2(0.f, -120.f), Vec2(900.f, 90.f), "TAP TO STORE!", 72.f,
              theme ? theme->backgroundText : Color::white(), true);
    // The cue is a child of the tap hint, so it can be seen only while the hint is active as well.
    // Both start hidden, and GameManager gets a pointer to each to switch them separately.
    store.setActive(false);
    refs.gameManager->throwCueUI = &store;
    refs.gameManager->throwCueArrow = &arrow.object().transform();
    tap.setActive(false);
    refs.gameManager->taptapUI = &tap;

    // The game-over screen; the run's end shows it (it comes with the iron's contacts).
    platform::SceneObject& over = kit::object(scene, "GameOver", canvas);
    // Takes presses over the whole screen, so nothing beneath reacts while this screen is up. The
    // free-coins button has to be made after it, or the backdrop would swallow its presses too.
    // The alpha of 0.6 leaves the board visible.
    platform::Image& dim = kit::image(scene, "Backdrop", &over.transform(), Vec2(0.f), kEverywhere,
                                      assets.sprites.white, Color::hex(0x1B1B2F, 0.6f), true);
    dim.preserveAspect = false;
    kit::text(scene, "Heading", &over.transform(), Vec2(0.f, 300.f), Vec2(1000.f, 160.f), "OOPS!", 150.f,
              Color::white(), true);
    kit::text(scene, "Hint", &over.transform(), Vec2(0.f, 120.f), Vec2(1000.f, 80.f), "The iron hit an obstacle", 56.f,
              Color::white());
    buildFreeCoinsButton(&over.transform(), refs);
    // Switched off only once its children exist, as a single switch on the parent then hides or
    // shows the whole screen.
    over.setActive(false);
    ui.gameOverUI = &over;
}

void GameUiBuilder::buildFreeCoinsButton(Transform* screen, MainSceneRefs& refs) {
    game::GameManager& gm = *refs.gameManager;
    platform::Button& free = button(scene, "FreeCoinsButton", screen, Vec2(0.f, -260.f), Vec2(780.f, 170.f),
                                    assets.sprites.button, Color::hex(0xFFB703), [&gm] { gm.pressedFreeCoinsBTN(); });
    // Coin and label are children of the face and move with it. The coin spans x -345 to -235, so
    // the label is shifted right by 55 to make room. The note below hangs on the screen instead,
    // since it lies outside the button.
    Transform* face = &free.object().transform();
    kit::image(scene, "Coin", face, Vec2(-290.f, 6.f), Vec2(110.f, 110.f), assets.sprites.coin, Color::white());
    kit::text(scene, "Label", face, Vec2(55.f, 6.f), Vec2(600.f, 120.f), "+50 FREE COINS", 62.f, Color::white(), true);
    kit::text(scene, "Note", screen, Vec2(0.f, -400.f), Vec2(900.f, 70.f), "Watch a short video", 44.f, Color::white());
    refs.freeCoinsButton = &free.object();
}

void GameUiBuilder::buildLevelComplete(Transform* canvas, MainSceneRefs& refs) {
    game::UIManager& ui = *refs.ui;
    const ColorTheme* theme = this->theme();
    platform::SceneObject& screen = kit::object(scene, "LevelComplete", canvas);
    Transform* s = &screen.transform();

    // Opaque where no theme is found, and it takes presses, so the HUD and the board's touch area
    // are out of reach while this screen is shown.
    platform::Image& back = kit::image(scene, "Backdrop", s, Vec2(0.f), kEverywhere, assets.sprites.white,
                                       theme ? theme->background : Color::hex(0x22223B), true);
    back.preserveAspect = false;
    ui.bgLevelComplete = &back;

    platform::Image& ribbon =
        kit::image(scene, "Ribbon", s, Vec2(0.f, 500.f), Vec2(920.f, 300.f), assets.sprites.panel, Color::white());
    ribbon.preserveAspect = false;
    // Positions on the ribbon are local to it: with the ribbon at y 500, this heading ends up at
    // 540 and the line below it at 420.
    ui.levelCompleteText = &kit::text(scene, "Heading", &ribbon.object().transform(), Vec2(0.f, 40.f),
                                      Vec2(880.f, 140.f), "LEVEL 1", 120.f, Color::white(), true);
    kit::text(scene, "Complete", &ribbon.object().transform(), Vec2(0.f, -80.f), Vec2(880.f, 90.f), "COMPLETE!", 76.f,
              Color::white(), true);
    // The ribbon and the play button's face both start white and go into separate lists, so
    // UIManager can give each its own colour.
    ui.levelCompleteColorA = {&ribbon};

    // The middle star sits 40 higher than its neighbours and is drawn at 200 instead of 160, which
    // forms an arch.
    const Vec2 stars[3] = {{-220.f, 230.f}, {0.f, 270.f}, {220.f, 230.f}};
    // Gold stars; the button below them wears the level's iron colour.
    for (int i = 0; i < 3; ++i)
        kit::image(scene, "Star" + std::to_string(i), s, stars[i], Vec2(i == 1 ? 200.f : 160.f, i == 1 ? 200.f : 160.f),
                   assets.sprites.star, Color::hex(0xFFD23F));

    ui.onlyXAmountOfPlayers =
        &kit::text(scene, "Players", s, Vec2(0.f, 20.f), Vec2(1000.f, 120.f), "99.9% Of Players Completed This Level",
                   50.f, theme ? theme->backgroundText : Color::white(), true);

    platform::Button& play = button(scene, "PlayButton", s, Vec2(0.f, -640.f), Vec2(600.f, 180.f),
                                    assets.sprites.button, Color::white(), [&ui] { ui.pressedPlayBTN(); });
    kit::text(scene, "Label", &play.object().transform(), Vec2(0.f, 6.f), Vec2(560.f, 120.f), "NEXT LEVEL", 76.f,
              Color::white(), true);
    ui.levelCompleteColorB.push_back(play.object().getComponent<platform::Image>());
    refs.playButton = &play.object();

    // Hidden at the start for the same reason as the fade: its backdrop would otherwise take the
    // presses meant for the board.
    screen.setActive(false);
    ui.levelCompleteUI = &screen;
}

} // namespace content
