/*
 * Runs the settings pop-up from two stored integers whose sign flips on a press. A press writes
 * and saves the new value, then updateInterface reads the store again to set the haptics service,
 * the audio pause and the button pictures, so no second copy of the switch state can drift. The
 * resting scale and colour are recorded in awake, and onEnable animates towards them at each
 * showing.
 */
#include "ui/SettingsContainer.h"

#include <cstdint>
#include <limits>

#include "audio/SoundManager.h"
#include "boot/StoredKeys.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/services/Haptics.h"
#include "platform/services/Services.h"
#include "platform/services/UrlOpener.h"
#include "platform/store/Store.h"
#include "platform/tween/TweenFades.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"

namespace game {

namespace {

// A null object is skipped, so a scene may leave a reference unfilled.
void setShown(platform::SceneObject* object, bool shown) {
    if (object) object->setActive(shown);
}

void playClick(platform::Engine& engine) {
    if (SoundManager* sound = SoundManager::instance(engine)) sound->playClickPlaySound();
}

} // namespace

void applyStoredSwitches(platform::Engine& eng) {
    const platform::Store& store = eng.store();
    // Both engine settings are the inverse of the switch: a switch that is on gives disabled =
    // false here and paused = false below.
    eng.services().haptics().setDisabled(!keys::switchIsOn(store.getInt(keys::haptics, keys::switchAbsent)));
    eng.audio().setPaused(!keys::switchIsOn(store.getInt(keys::sound, keys::switchAbsent)));
}

void SettingsContainer::awake() {
    updateInterface();
    // Recorded before the first onEnable tween, which starts from 0; read during a tween, these
    // could hold a half-grown size or a faint colour.
    if (popupUI) initialPopupUIScale = popupUI->transform().localScale();
    if (fadeBG) initialFadeBGColor = fadeBG->color;
}

void SettingsContainer::onEnable() {
    platform::TweenManager& tweens = engine().tweens();
    if (fadeBG) {
        // Closing the panel during its fade can leave a partial alpha, so the recorded colour goes
        // back before the new fade starts.
        fadeBG->color = initialFadeBGColor;
        platform::fadeAlpha(tweens, *fadeBG, initialFadeBGColor.a, 0.3f).from(0.f);
    }
    if (popupUI) {
        platform::Transform& tf = popupUI->transform();
        tf.setLocalScale(initialPopupUIScale);
        tweens.scale(tf, initialPopupUIScale, 0.7f).from(platform::Vec3(0.f)).setEase(platform::Ease::InOutExpo);
    }
    playClick(engine());
}

void SettingsContainer::updateInterface() {
    platform::Engine& eng = engine();
    const platform::Store& store = eng.store();
    applyStoredSwitches(eng);
    const bool haptics = keys::switchIsOn(store.getInt(keys::haptics, keys::switchAbsent));
    if (hapticsImage) hapticsImage->sprite = haptics ? hapticsOn : hapticsOff;
    const bool sound = keys::switchIsOn(store.getInt(keys::sound, keys::switchAbsent));
    if (sfxBTN) sfxBTN->sprite = sound ? sfxOn : sfxOff;
}

// Negation flips the switch: a stored 1 becomes -1, and the next press makes it 1 again.
void SettingsContainer::toggle(const char* key) {
    platform::Store& store = engine().store();
    const std::int32_t stored = store.getInt(key, keys::switchAbsent);
    // The lowest integer has no negation; it reads as off, so the press turns the switch on.
    store.setInt(key, stored == std::numeric_limits<std::int32_t>::min() ? 1 : -stored);
    store.save();
    // Applied before the feedback below, so the haptic and the click obey the new state: turning
    // haptics on is felt at once, turning them off is not.
    updateInterface();
    pressedHapticBTN();
    playClick(engine());
}

void SettingsContainer::OnPressedHapticsBTN() { toggle(keys::haptics); }

void SettingsContainer::pressedSFXBTN() { toggle(keys::sound); }

void SettingsContainer::pressedHapticBTN() { engine().services().haptics().request(platform::HapticKind::Success); }

void SettingsContainer::closeInterface() {
    setShown(settingsBTN, true);
    setShown(settingsPanel, false);
    setShown(dragToMoveUI, true);
    setShown(storeBTNUI, true);
    engine().services().haptics().request(platform::HapticKind::Success);
    playClick(engine());
}

void SettingsContainer::open(const std::string& address) {
    // The opener refuses anything but an http or https link, with a warning line of its own.
    engine().services().urls().open(address);
}

void SettingsContainer::btnFacebook() { open(facebookPage); }
void SettingsContainer::btnTwitter() { open(twitterPage); }
void SettingsContainer::btnInstagram() { open(instagramPage); }
void SettingsContainer::btnTickTok() { open(tickTokLink); }
void SettingsContainer::btnPelbixGames() { open(studioSite); }

} // namespace game
