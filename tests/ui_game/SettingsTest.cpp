// The settings pop-up: the stored switches applied to haptics and sound, each press saved,
// the opening animation, the close button and the page links.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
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
#include "platform/services/UrlOpener.h"
#include "platform/store/Store.h"
#include "platform/ui/Ui.h"
#include "support/TestSupport.h"
#include "ui/SettingsContainer.h"

namespace {

using namespace platform;
using game::SettingsContainer;

// Builds the settings panel with its buttons, pictures and sounds in a headless runtime, calls its
// handlers and checks haptics, audio, store and links. A Panel starts hidden; open() shows it and
// runs one frame, after which the stored switches are applied. A switch is stored as 1 for on, and
// a press normally negates it, so -1 is off. Values are checked in the running store and, through
// a second Store on the same folder, as saved.
constexpr Color dimColor{0.1f, 0.1f, 0.2f, 0.6f};

struct Panel {
    // The stored flag tells a saved 0 from nothing saved: without it the keys stay absent and the
    // defaults apply, whatever the two numbers say.
    explicit Panel(std::int32_t haptics = 0, std::int32_t sound = 0, bool stored = false)
        : folder(testsupport::freshFolder("settings")), rt(settings()) {
        if (stored) {
            rt.engine().store().setInt(game::keys::haptics, haptics);
            rt.engine().store().setInt(game::keys::sound, sound);
        }
        Scene& scene = rt.engine().scene();
        Scene::Build build(scene);
        SceneObject& speaker = scene.createObject("sound");
        auto& sm = speaker.addComponent<game::SoundManager>();
        sm.audio1 = &speaker.addComponent<AudioSource>();
        sm.audio2 = sm.audio1;
        sm.audio3 = sm.audio1;
        sm.playBTNSound = AudioSynth::tone("click", ToneShape{});
        for (const char* name : {"settingsButton", "dragHint", "storeButton"})
            menu.push_back(&scene.createObject(name));

        panel = &scene.createObject("panel");
        c = &panel->addComponent<SettingsContainer>();
        c->settingsPanel = panel;
        c->settingsBTN = menu[0];
        c->dragToMoveUI = menu[1];
        c->storeBTNUI = menu[2];
        // Four separate sprites, so that comparing pointers tells the pictures apart.
        for (auto* s : {&c->hapticsOn, &c->hapticsOff, &c->sfxOn, &c->sfxOff})
            *s = std::make_shared<Sprite>(std::make_shared<Texture>(2, 2));
        c->hapticsImage = &scene.createObject("haptics", &panel->transform()).addComponent<Image>();
        c->sfxBTN = &scene.createObject("sfx", &panel->transform()).addComponent<Image>();
        c->fadeBG = &scene.createObject("dim", &panel->transform()).addComponent<Image>();
        c->fadeBG->color = dimColor;
        c->popupUI = &scene.createObject("popup", &panel->transform());
        c->popupUI->transform().setLocalScale({0.8f, 0.9f, 1.f});
        c->facebookPage = "https://example.com/a";
        c->twitterPage = "https://example.com/b";
        c->instagramPage = "http://example.com/c";
        c->tickTokLink = "https://example.com/d?x=1";
        c->studioSite = "file:///etc/passwd";
        // Hidden once the wiring is complete, so that the first open() is a real switch from
        // inactive to active.
        panel->setActive(false);
        // Records the command instead of starting a browser, and reports success. The lambda keeps
        // this, so a Panel must stay at its address for as long as the launcher may be called.
        rt.engine().services().urls().setLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
    }
    EngineSettings settings() {
        EngineSettings s = testsupport::quietSettings();
        s.dataFolder = folder;
        return s;
    }
    void open() {
        panel->setActive(true);
        rt.step();
    }
    Store& data() { return rt.engine().store(); }
    // Reads the folder through a separate Store, so a value held just in the running one's memory
    // is not found. A missing key gives -99, which no test here expects.
    std::int32_t saved(const char* key) {
        Log quiet(false);
        return Store(folder, quiet).getInt(key, -99);
    }
    bool hapticsOff() { return rt.engine().services().haptics().isDisabled(); }
    bool soundOff() { return rt.engine().audio().isPaused(); }
    int successes() { return rt.engine().services().haptics().count(HapticKind::Success); }

    // Declared before rt because settings() reads it while rt is being constructed; members are
    // initialised in declaration order, whatever the constructor's list says.
    std::filesystem::path folder;
    HeadlessRuntime rt;
    SceneObject* panel = nullptr;
    SettingsContainer* c = nullptr;
    std::vector<SceneObject*> menu;
    std::vector<std::vector<std::string>> launched;
};

TEST(Settings, FreshInstallShowsBothSwitchesOnAndAppliesThem) {
    Panel p;
    p.rt.engine().audio().setPaused(true); // whatever came before, the stored switches rule
    p.rt.engine().services().haptics().setDisabled(true);
    p.open();
    EXPECT_EQ(p.c->hapticsImage->sprite, p.c->hapticsOn);
    EXPECT_EQ(p.c->sfxBTN->sprite, p.c->sfxOn);
    EXPECT_FALSE(p.hapticsOff());
    EXPECT_FALSE(p.soundOff());
}

TEST(Settings, EachPressFlipsItsSwitchSavesItAndAppliesIt) {
    struct Case {
        const char* key;
        // A pointer to the handler lets one body test both buttons; the haptics flag below picks
        // the matching picture and state.
        void (SettingsContainer::*press)();
        bool haptics;
    };
    for (const Case& c : {Case{game::keys::haptics, &SettingsContainer::OnPressedHapticsBTN, true},
                          Case{game::keys::sound, &SettingsContainer::pressedSFXBTN, false}}) {
        SCOPED_TRACE(c.key);
        Panel p;
        p.open();
        auto picture = [&] { return c.haptics ? p.c->hapticsImage->sprite : p.c->sfxBTN->sprite; };
        auto off = [&] { return c.haptics ? p.hapticsOff() : p.soundOff(); };
        const int before = p.successes();
        const std::size_t clicks = p.rt.audioLog().plays("click").size();

        (p.c->*c.press)();
        EXPECT_EQ(p.data().getInt(c.key), -1);
        EXPECT_EQ(p.saved(c.key), -1);
        EXPECT_TRUE(off());
        EXPECT_EQ(picture(), c.haptics ? p.c->hapticsOff : p.c->sfxOff);
        // Switched off first: the press's own haptic (haptics) or click (sound) is not felt or heard.
        if (c.haptics) {
            EXPECT_EQ(p.successes(), before);
        }
        ASSERT_EQ(p.rt.audioLog().plays("click").size(), clicks + 1);
        // The click is logged even with the sound off; heard tells whether it was audible. It is
        // false just for the sound switch, which has silenced the audio before its own click.
        EXPECT_EQ(p.rt.audioLog().plays("click").back().heard, c.haptics);

        (p.c->*c.press)();
        EXPECT_EQ(p.saved(c.key), 1);
        EXPECT_FALSE(off());
        EXPECT_EQ(picture(), c.haptics ? p.c->hapticsOn : p.c->sfxOn);
        // The haptics switch is felt once, on the press that turns it on. The sound switch leaves
        // haptics on, so both of its presses count.
        EXPECT_EQ(p.successes(), before + (c.haptics ? 1 : 2));
        EXPECT_TRUE(p.rt.audioLog().plays("click").back().heard);
    }
}

TEST(Settings, OddStoredValuesReadAsOff) {
    struct Case {
        std::int32_t stored, afterPress;
    };
    // Just 1 reads as on. A press negates the stored value, so 0 stays 0 and 7 becomes -7, both
    // still off. INT_MIN has no positive counterpart in 32 bits, so negating it would overflow; 1
    // is expected instead.
    for (const Case& c : {Case{0, 0}, Case{-1, 1}, Case{7, -7}, Case{INT_MIN, 1}}) {
        SCOPED_TRACE(c.stored);
        Panel p(c.stored, c.stored, true);
        p.open();
        EXPECT_TRUE(p.hapticsOff());
        EXPECT_TRUE(p.soundOff());
        EXPECT_EQ(p.c->sfxBTN->sprite, p.c->sfxOff);
        p.c->pressedSFXBTN();
        EXPECT_EQ(p.data().getInt(game::keys::sound), c.afterPress);
        EXPECT_EQ(p.soundOff(), c.afterPress != 1);
    }
}

TEST(Settings, EveryShowingReplaysTheOpeningTowardsTheFirstLook) {
    Panel p;
    p.open();
    // The second pass is the telling one: a look captured again on opening would aim for the scale
    // of 2 and the opaque white set while closed, not for 0.9 and the first alpha of 0.6.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        p.rt.runFor(0.1f);
        EXPECT_LT(p.c->fadeBG->color.a, dimColor.a);
        EXPECT_LT(p.c->popupUI->transform().localScale().x, 0.8f);
        p.rt.runFor(0.8f);
        EXPECT_NEAR(p.c->fadeBG->color.a, dimColor.a, 1e-4f);
        EXPECT_NEAR(p.c->popupUI->transform().localScale().y, 0.9f, 1e-4f);
        p.c->closeInterface();
        EXPECT_FALSE(p.panel->activeSelf());
        // Changed while closed: the next showing still heads for the first look.
        p.c->popupUI->transform().setLocalScale(Vec3(2.f));
        p.c->fadeBG->color = Color::white();
        p.open();
    }
}

TEST(Settings, CloseBringsTheMenuBackAndThePagesOpenOnlyWebLinks) {
    Panel p;
    for (SceneObject* o : p.menu) o->setActive(false);
    p.open();
    p.menu[1]->setActive(true); // shown already: still shown
    const int before = p.successes();
    p.c->closeInterface();
    for (SceneObject* o : p.menu) EXPECT_TRUE(o->activeSelf()) << o->name();
    EXPECT_FALSE(p.panel->activeSelf());
    EXPECT_EQ(p.successes(), before + 1);

    // Opened before the presses, so the warning for the refused link falls inside the capture.
    ScopedLogCapture log(p.rt.engine().log());
    p.c->btnFacebook();
    p.c->btnTwitter();
    p.c->btnInstagram();
    p.c->btnTickTok();
    p.c->btnPelbixGames();
    // Four commands for five presses: the file address in studioSite is refused with a warning.
    // Each link is passed as one argument, so the query in the last one arrives unchanged.
    const std::vector<std::vector<std::string>> expected{{"xdg-open", "https://example.com/a"},
                                                         {"xdg-open", "https://example.com/b"},
                                                         {"xdg-open", "http://example.com/c"},
                                                         {"xdg-open", "https://example.com/d?x=1"}};
    EXPECT_EQ(p.launched, expected);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "only http and https links are opened"));
}

} // namespace
