// The store panel and the settings pop-up of the game canvas: GameUiBuilder's modal panels.
// Each modal panel lies over the whole screen with a backdrop that takes presses, so a press
// anywhere while it is open goes to the panel and never to the touch area underneath.

#include <array>
#include <string>

#include "content/GameUiBuilder.h"
#include "content/ItemGridLayout.h"
#include "content/MainSceneRefs.h"
#include "content/SceneKit.h"
#include "content/StudioPages.h"
#include "content/assets/AssetLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "ui/CustomizationManager.h"
#include "ui/GridContainer.h"
#include "ui/GridItem.h"
#include "ui/SettingsContainer.h"
#include "ui/UIManager.h"

namespace content {

using platform::Color;
using platform::Transform;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr Color kInk = Color::hex(0x2B2D42);
constexpr Color kTabOff = Color::hex(0xE4E7F0);
constexpr Color kBuy = Color::hex(0x2ED573);
constexpr Color kClose = Color::hex(0xEF476F);
constexpr Color kCaption = Color::hex(0x2B2D42, 0.88f);
// Far larger than any screen shape, so it covers the screen wherever the panel slides.
constexpr Vec2 kEverywhere{6000.f, 6000.f};

/// Each tab's name and the line the store shows under the tabs while it is open. Only the
/// irons change the game; the collection says plainly that it does not.
struct TabText {
    const char* name;
    const char* caption;
};
constexpr std::array<TabText, 3> kTabs{{
    {"IRONS", "Pick the iron you play with"},
    {"STICKERS", "Stickers for your album: just for fun"},
    {"STAMPS", "Stamps for your album: just for fun"},
}};

/// Unlock orders, entries 1..8 (entry 0 is never read): a tab's purchases reveal its items in
/// this order, so the first buys bring the liveliest looks.
const std::vector<std::int32_t> kOrderIrons{0, 4, 2, 7, 1, 5, 8, 3, 6};
const std::vector<std::int32_t> kOrderStickers{0, 1, 5, 3, 8, 2, 6, 4, 7};
const std::vector<std::int32_t> kOrderStamps{0, 6, 1, 4, 2, 7, 3, 8, 5};

platform::Button& pushButton(platform::Scene& scene, std::string name, Transform* parent, Vec2 position, Vec2 size,
                             std::shared_ptr<platform::Sprite> sprite, Color color, std::function<void()> onClick) {
    platform::Image& face = kit::image(scene, std::move(name), parent, position, size, std::move(sprite), color, true);
    face.preserveAspect = false;
    auto& b = face.object().addComponent<platform::Button>();
    b.targetGraphic = &face;
    b.onClick = std::move(onClick);
    return b;
}

/// The item button every tab's grid is made of.
platform::Prefab gridItemTemplate(const AssetLibrary& assets) {
    std::shared_ptr<platform::Sprite> back = assets.sprites.panel;
    std::shared_ptr<platform::Sprite> question = assets.storeSprites.questionMark;
    return platform::Prefab("GridItem", [back, question](platform::Scene& s) -> platform::SceneObject& {
        platform::SceneObject& root = kit::uiObject(s, "GridItem", nullptr, Vec2(0.f), Vec2(220.f, 220.f));
        auto& item = root.addComponent<game::GridItem>();
        Transform* r = &root.transform();
        platform::Image& bg = kit::image(s, "Background", r, Vec2(0.f), Vec2(210.f, 210.f), back, Color::white(), true);
        bg.preserveAspect = false;
        auto& press = bg.object().addComponent<platform::Button>();
        press.targetGraphic = &bg;
        press.onClick = [&item] { item.pressedBTN(); };
        item.BGSelectedState = &bg;
        item.unselectedColor = Color::hex(0xF1F3F9);
        item.selectedColor = Color::hex(0xFFD23F);
        item.IronImage = &kit::image(s, "Picture", r, Vec2(0.f), Vec2(180.f, 180.f), nullptr);
        item.IronImage->object().setActive(false);
        item.questionMark =
            &kit::image(s, "QuestionMark", r, Vec2(0.f), Vec2(110.f, 110.f), question, Color::hex(0xB8BED0));
        return root;
    });
}

} // namespace

void GameUiBuilder::buildStore(Transform* canvas, MainSceneRefs& refs) {
    game::UIManager& ui = *refs.ui;
    const Color accent = uiColor(Color::hex(0x4361EE));

    // The store's logic lives beside the panel, awake from the start, so a damaged save is
    // mended as the scene starts rather than when the panel first opens.
    platform::SceneObject& logic = kit::object(scene, "Customization", canvas);
    auto& store = logic.addComponent<game::CustomizationManager>();
    refs.store = &store;
    store.gridItemObject = gridItemTemplate(assets);
    store.container1 = assets.storeSprites.irons;
    store.container2 = assets.storeSprites.stickers;
    store.container3 = assets.storeSprites.stamps;
    store.orderUnlock1 = kOrderIrons;
    store.orderUnlock2 = kOrderStickers;
    store.orderUnlock3 = kOrderStamps;

    // Not anchored: the store button slides this object's world y, which an anchor would undo.
    platform::SceneObject& panelRoot = kit::object(scene, "StorePanel", canvas, Vec3(0.f, -390.f, 0.f));
    Transform* root = &panelRoot.transform();
    // The modal backdrop: clear, so the iron shows above the panel, but it takes every press.
    kit::image(scene, "Backdrop", root, Vec2(0.f), kEverywhere, nullptr, Color::clear(), true);

    platform::Image& panel = kit::image(scene, "Panel", root, Vec2(0.f), Vec2(1000.f, 1120.f), assets.sprites.panel,
                                        Color::hex(0xFFFFFF, 0.97f), true);
    panel.preserveAspect = false;
    Transform* p = &panel.object().transform();

    // The line under the tabs: white on a dark strip, readable on every theme (the store
    // button fades it in as opaque white).
    platform::Image& strip =
        kit::image(scene, "CaptionStrip", p, Vec2(0.f, 318.f), Vec2(900.f, 76.f), assets.sprites.panel, kCaption);
    strip.preserveAspect = false;
    platform::Text& caption = kit::text(scene, "Caption", &strip.object().transform(), Vec2(0.f), Vec2(880.f, 70.f),
                                        kTabs[0].caption, 44.f, Color::white(), true);
    ui.myComingSoonText = &caption;

    // The tabs: exclusive toggles; the one that is on wears the theme's colour.
    platform::SceneObject& tabs = kit::object(scene, "Tabs", p, Vec3(0.f, 432.f, 0.f));
    auto& group = tabs.addComponent<platform::ToggleGroup>();
    std::array<platform::SceneObject*, 3> grids{};
    std::array<platform::Toggle*, 3> toggles{};
    std::array<platform::Text*, 3> labels{};
    for (int t = 0; t < 3; ++t) {
        const float x = -320.f + 300.f * static_cast<float>(t);
        platform::Image& face = kit::image(scene, std::string("Tab_") + kTabs[t].name, &tabs.transform(), Vec2(x, 0.f),
                                           Vec2(280.f, 104.f), assets.sprites.button, kTabOff, true);
        face.preserveAspect = false;
        platform::Image& on = kit::image(scene, "On", &face.object().transform(), Vec2(0.f), Vec2(280.f, 104.f),
                                         assets.sprites.button, accent);
        on.preserveAspect = false;
        // One label over both faces: white on the open tab's colour, ink on the others.
        labels[static_cast<std::size_t>(t)] = &kit::text(scene, "Label", &face.object().transform(), Vec2(0.f, 4.f),
                                                         Vec2(260.f, 70.f), kTabs[t].name, 44.f, kInk, true);
        auto& toggle = face.object().addComponent<platform::Toggle>();
        toggle.targetGraphic = &face;
        toggle.checkmark = &on;
        toggles[static_cast<std::size_t>(t)] = &toggle;

        platform::SceneObject& grid =
            kit::object(scene, std::string("Grid_") + kTabs[t].name, p, Vec3(0.f, -70.f, 0.f));
        grid.addComponent<game::GridContainer>();
        auto& layout = grid.addComponent<ItemGridLayout>();
        layout.columns = 3;
        layout.spacing = {236.f, 236.f};
        grids[static_cast<std::size_t>(t)] = &grid;
        store.gridContainers.push_back(grid.getComponent<game::GridContainer>());
    }

    // One buy button per tab, in the same place; only the open tab's shows.
    std::array<platform::SceneObject*, 3> buys{};
    for (int t = 0; t < 3; ++t) {
        platform::Button& buy =
            pushButton(scene, std::string("Buy_") + kTabs[t].name, p, Vec2(0.f, -478.f), Vec2(420.f, 130.f),
                       assets.sprites.button, kBuy, [&store, t] { store.pressedButton(t); });
        Transform* b = &buy.object().transform();
        kit::image(scene, "Coin", b, Vec2(-100.f, 4.f), Vec2(76.f, 76.f), assets.sprites.coin);
        kit::text(scene, "Price", b, Vec2(40.f, 4.f), Vec2(220.f, 90.f),
                  std::to_string(game::CustomizationManager::price(t)), 64.f, Color::white(), true);
        buys[static_cast<std::size_t>(t)] = &buy.object();
    }
    store.Button1 = buys[0];
    store.Button2 = buys[1];
    store.Button3 = buys[2];

    for (int t = 0; t < 3; ++t) {
        platform::Toggle& toggle = *toggles[static_cast<std::size_t>(t)];
        toggle.setIsOnWithoutNotify(t == 0);
        toggle.setGroup(&group);
        grids[static_cast<std::size_t>(t)]->setActive(t == 0);
        buys[static_cast<std::size_t>(t)]->setActive(t == 0);
        platform::SceneObject* grid = grids[static_cast<std::size_t>(t)];
        const char* line = kTabs[static_cast<std::size_t>(t)].caption;
        platform::Text* label = labels[static_cast<std::size_t>(t)];
        label->color = t == 0 ? Color::white() : kInk;
        toggle.onValueChanged = [&store, &caption, grid, label, line, t](bool on) {
            grid->setActive(on);
            label->color = on ? Color::white() : kInk;
            if (on) caption.string = line;
            if (t == 0) store.onTabOneChanged(on);
            if (t == 1) store.onTabTwoChanged(on);
            if (t == 2) store.onTabThreeChanged(on);
        };
    }

    platform::Button& close = pushButton(scene, "CloseButton", p, Vec2(452.f, 548.f), Vec2(120.f, 120.f),
                                         assets.sprites.roundButton, kClose, [&ui] { ui.pressedHideStoreBTN(); });
    kit::image(scene, "Cross", &close.object().transform(), Vec2(0.f), Vec2(70.f, 70.f), assets.sprites.close,
               Color::white());
    panelRoot.setActive(false);
    ui.customizationContainer = &panelRoot;
}

void GameUiBuilder::buildSettings(Transform* canvas, MainSceneRefs& refs) {
    game::UIManager& ui = *refs.ui;
    const StoreSprites& art = assets.storeSprites;
    const Color accent = uiColor(Color::hex(0x4361EE));

    platform::SceneObject& panel = kit::object(scene, "SettingsPanel", canvas);
    Transform* root = &panel.transform();
    // The component wakes when the panel first shows; its fields are filled now.
    auto& settings = panel.addComponent<game::SettingsContainer>();
    refs.settings = &settings;
    settings.settingsPanel = &panel;
    settings.settingsBTN = refs.settingsButton;
    settings.storeBTNUI = refs.storeButton;
    settings.dragToMoveUI = ui.dragToMoveOBJ;
    settings.hapticsOn = art.hapticsOn;
    settings.hapticsOff = art.hapticsOff;
    settings.sfxOn = art.soundOn;
    settings.sfxOff = art.soundOff;
    settings.facebookPage = studioPages::community;
    settings.twitterPage = studioPages::news;
    settings.instagramPage = studioPages::photos;
    settings.tickTokLink = studioPages::videos;
    settings.studioSite = studioPages::site;

    // The dim behind the pop-up covers the screen and takes every press.
    platform::Image& dim =
        kit::image(scene, "Dim", root, Vec2(0.f), kEverywhere, assets.sprites.white, Color::hex(0x1B1B2F, 0.6f), true);
    dim.preserveAspect = false;
    settings.fadeBG = &dim;

    platform::Image& body = kit::image(scene, "Popup", root, Vec2(0.f, 40.f), Vec2(880.f, 1080.f), assets.sprites.panel,
                                       Color::white(), true);
    body.preserveAspect = false;
    settings.popupUI = &body.object();
    Transform* b = &body.object().transform();
    platform::Image& band =
        kit::image(scene, "HeadingBand", b, Vec2(0.f, 430.f), Vec2(880.f, 170.f), assets.sprites.panel, accent);
    band.preserveAspect = false;
    kit::text(scene, "Heading", &band.object().transform(), Vec2(0.f), Vec2(800.f, 110.f), "SETTINGS", 88.f,
              Color::white(), true);

    auto row = [&](const char* name, const char* label, float y, std::function<void()> onClick) -> platform::Image* {
        kit::text(scene, std::string(name) + "Label", b, Vec2(-190.f, y), Vec2(400.f, 90.f), label, 60.f, kInk, true);
        platform::Button& sw = pushButton(scene, std::string(name) + "Switch", b, Vec2(190.f, y), Vec2(320.f, 128.f),
                                          nullptr, Color::white(), std::move(onClick));
        platform::Image* face = sw.object().getComponent<platform::Image>();
        face->preserveAspect = true;
        return face;
    };
    settings.hapticsImage = row("Haptics", "VIBRATION", 220.f, [&settings] { settings.OnPressedHapticsBTN(); });
    settings.sfxBTN = row("Sound", "SOUND", 50.f, [&settings] { settings.pressedSFXBTN(); });
    // Drawn as stored until the component wakes and applies the switches itself.
    settings.hapticsImage->sprite = art.hapticsOn;
    settings.sfxBTN->sprite = art.soundOn;

    kit::text(scene, "FollowUs", b, Vec2(0.f, -110.f), Vec2(800.f, 70.f), "FOLLOW THE STUDIO", 46.f,
              kInk.withAlpha(0.8f), true);
    const std::array<const char*, 5> names{"COMMUNITY", "NEWS", "PHOTOS", "VIDEOS", "WEBSITE"};
    const std::array<std::function<void()>, 5> opens{
        [&settings] { settings.btnFacebook(); }, [&settings] { settings.btnTwitter(); },
        [&settings] { settings.btnInstagram(); }, [&settings] { settings.btnTickTok(); },
        [&settings] { settings.btnPelbixGames(); }};
    for (std::size_t k = 0; k < names.size(); ++k) {
        const float x = -320.f + 160.f * static_cast<float>(k);
        platform::Button& page = pushButton(scene, std::string("Page_") + names[k], b, Vec2(x, -230.f),
                                            Vec2(130.f, 130.f), assets.sprites.roundButton, accent, opens[k]);
        if (k < art.pages.size())
            kit::image(scene, "Picture", &page.object().transform(), Vec2(0.f, 4.f), Vec2(84.f, 84.f), art.pages[k]);
        kit::text(scene, "Label", b, Vec2(x, -318.f), Vec2(160.f, 40.f), names[k], 24.f, kInk, true);
    }

    platform::Button& close = pushButton(scene, "CloseButton", b, Vec2(0.f, -440.f), Vec2(420.f, 130.f),
                                         assets.sprites.button, kClose, [&settings] { settings.closeInterface(); });
    kit::text(scene, "Label", &close.object().transform(), Vec2(0.f, 4.f), Vec2(380.f, 90.f), "CLOSE", 64.f,
              Color::white(), true);
    panel.setActive(false);

    // The settings button opens the pop-up, putting the main screen's buttons away while it
    // shows; the pop-up's close button brings them back.
    if (refs.settingsButton)
        if (auto* open = refs.settingsButton->getComponent<platform::Button>()) {
            platform::SceneObject* settingsButton = refs.settingsButton;
            platform::SceneObject* storeButton = refs.storeButton;
            open->onClick = [&ui, &panel, settingsButton, storeButton] {
                ui.pressedSettingsBTN();
                panel.setActive(true);
                settingsButton->setActive(false);
                if (storeButton) storeButton->setActive(false);
            };
        }
}

} // namespace content
