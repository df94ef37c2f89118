// The real game's text and menu panels on screen: every label over the board reads on every
// colour theme and board cover, and in a window with real sound the settings switches silence
// OpenAL's output and stop the haptics, and still do after a restart.
#include "DesktopFixture.h"

#include <algorithm>
#include <vector>

#include "backends/desktop/OpenAlAudioDevice.h"
#include "boot/StoredKeys.h"
#include "content/GameScenes.h"
#include "content/assets/AssetLibrary.h"
#include "platform/services/HapticsDevice.h"
#include "platform/services/Services.h"
#include "platform/store/Store.h"
#include "play/GameManager.h"
#include "ui/UIManager.h"

namespace desktoptest {
namespace {

std::shared_ptr<const content::AssetLibrary> assets() {
    static const auto library = content::buildAssetLibrary();
    return library;
}

/// Relative luminance of an 8-bit sRGB pixel, 0 to 1.
double luminance(const Rgba8& p) {
    auto lin = [](std::uint8_t c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(p.r) + 0.7152 * lin(p.g) + 0.0722 * lin(p.b);
}

/// How well a label stands out from what is behind it: the contrast ratio between its bright
/// letters (the brightest tenth of the label's box) and their ground (the darkest half), or
/// the other way round for dark letters. Under 3 reads poorly; white on white is about 1.
double labelContrast(const PixelImage& img, const ScreenRect& r) {
    std::vector<double> l;
    for (int y = std::max(0, static_cast<int>(r.min.y)); y < std::min(img.height, static_cast<int>(r.max.y)); ++y)
        for (int x = std::max(0, static_cast<int>(r.min.x)); x < std::min(img.width, static_cast<int>(r.max.x)); ++x)
            l.push_back(luminance(img.at(x, y)));
    if (l.size() < 20) return 0.0;
    std::sort(l.begin(), l.end());
    const double dark = l[l.size() * 3 / 10], bright = l[l.size() * 95 / 100];
    return (bright + 0.05) / (dark + 0.05);
}

/// The screen box of the first text labelled `string`.
std::optional<ScreenRect> labelBox(Engine& engine, const std::string& string) {
    for (Text* t : engine.scene().findComponents<Text>())
        if (t->string == string && t->isActiveAndEnabled()) return t->screenRect();
    return std::nullopt;
}

TEST(MenuPanels, TheDragHintAndTheStoreLineReadOnEveryThemeAndBoard) {
    auto rt = openOffscreen(offscreenSettings(), testsupport::quietSettings(3));
    ASSERT_TRUE(rt);
    Engine& engine = rt->engine();
    content::registerGameScenes(engine, assets());
    rt->step(20);
    const int themes = static_cast<int>(assets()->themes.size());
    const bool keep = std::getenv("WF_KEEP_FRAMES") != nullptr;
    // Every theme, on the everyday board cover and on the special covers of levels 4 and 8.
    for (int theme = 0; theme < themes; ++theme)
        for (int level : {5, 4, 8}) {
            SCOPED_TRACE("theme " + std::to_string(theme) + ", level " + std::to_string(level));
            engine.store().setInt(game::keys::bgColors, theme);
            engine.store().setInt(game::keys::currentLevel, level);
            engine.scenes().load(content::mainSceneName);
            rt->step(30);
            const PixelImage frame = rt->capture();
            const auto hint = labelBox(engine, "HOLD & DRAG TO IRON");
            ASSERT_TRUE(hint);
            const double contrast = labelContrast(frame, *hint);
            EXPECT_GT(contrast, 4.0);
            if (HasFailure() || keep)
                keepForInspection(frame, "hint-theme" + std::to_string(theme) + "-level" + std::to_string(level));
        }

    // The store's line under its tabs, where the panel lies over the board.
    engine.store().setInt(game::keys::bgColors, 0);
    engine.scenes().load(content::mainSceneName);
    rt->step(10);
    game::GameManager* gm = game::GameManager::instance(engine);
    ASSERT_TRUE(gm && gm->myUI);
    gm->myUI->pressedStoreBTN();
    rt->step(90);
    const PixelImage store = rt->capture();
    const auto line = labelBox(engine, "Pick the iron you play with");
    ASSERT_TRUE(line);
    EXPECT_GT(labelContrast(store, *line), 4.0);
    if (HasFailure() || keep) keepForInspection(store, "store-line");
}

// OpenAL Soft reads its driver list once per process: each case runs in a fresh one.
#define IN_FRESH_PROCESS(body)                                                                                         \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                                                                    \
    EXPECT_EXIT(                                                                                                       \
        {                                                                                                              \
            body();                                                                                                    \
            std::exit(::testing::Test::HasFailure() ? 1 : 0);                                                          \
        },                                                                                                             \
        ::testing::ExitedWithCode(0), "")

struct CountingRumble : HapticsDevice {
    int rumbles = 0;
    void rumble(HapticKind) override { ++rumbles; }
};

/// Presses and releases at a button's centre through the engine's input, as a mouse would.
void click(DesktopRuntime& rt, const std::string& name) {
    SceneObject* o = nullptr;
    for (Graphic* g : rt.engine().scene().findComponents<Graphic>())
        if (!o && g->object().name() == name) o = &g->object();
    ASSERT_NE(o, nullptr) << name;
    const Vec2 at = o->getComponent<Graphic>()->screenRect().center();
    rt.engine().input().pointerPress(at);
    rt.step(2);
    rt.engine().input().pointerRelease(at);
    rt.step(2);
}

void switchesSilenceTheWindowAndHoldAfterARestart() {
    ::setenv("ALSOFT_DRIVERS", "null", 1); // OpenAL Soft's real mixer, with no card needed
    const auto folder = testsupport::freshFolder("switches");
    DesktopSettings window = offscreenSettings();
    window.sound = true;
    EngineSettings engine = testsupport::quietSettings(3);
    engine.dataFolder = folder;
    {
        auto rt = openOffscreen(window, engine);
        ASSERT_TRUE(rt);
        ASSERT_FALSE(rt->sound().isSilent());
        CountingRumble rumble;
        rt->engine().services().haptics().setDevice(&rumble);
        content::registerGameScenes(rt->engine(), assets());
        rt->step(30);
        EXPECT_FLOAT_EQ(rt->sound().outputGain(), 1.f);
        click(*rt, "SettingsButton");
        rt->step(50);
        const int before = rumble.rumbles;
        EXPECT_GT(before, 0) << "the settings button's haptic is felt while haptics are on";
        click(*rt, "SoundSwitch");
        EXPECT_FLOAT_EQ(rt->sound().outputGain(), 0.f);
        click(*rt, "HapticsSwitch");
        click(*rt, "CloseButton");
        EXPECT_EQ(rumble.rumbles, before + 1) << "only the sound switch's press was felt";
        rt->engine().services().haptics().setDevice(nullptr);
    }
    auto rt = openOffscreen(window, engine);
    ASSERT_TRUE(rt);
    CountingRumble rumble;
    rt->engine().services().haptics().setDevice(&rumble);
    content::registerGameScenes(rt->engine(), assets());
    rt->step(30);
    EXPECT_FLOAT_EQ(rt->sound().outputGain(), 0.f);
    click(*rt, "StoreButton");
    rt->step(10);
    EXPECT_EQ(rumble.rumbles, 0);
    rt->engine().services().haptics().setDevice(nullptr);
    ::unsetenv("ALSOFT_DRIVERS");
}

TEST(MenuPanels, TheSwitchesSilenceOpenAlAndStopHapticsAndHoldAfterARestart) {
    IN_FRESH_PROCESS(switchesSilenceTheWindowAndHoldAfterARestart);
}

} // namespace
} // namespace desktoptest
