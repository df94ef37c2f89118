#pragma once
// SettingsContainer: the settings pop-up. Two switches, haptics and sound, each a button whose
// picture shows its state; a press stores the switch's new state at once (and saves) and
// applies it to the whole game: the haptics service's disabled flag and the engine's global
// audio pause. Five page buttons open the studio's pages in the browser; the close button
// puts the main screen's buttons back.
//
// Contract: the panel's object starts inactive; the scene's settings button makes it active
// and hides the main screen's settings and store buttons and the drag hint. On its first
// activation the component applies the stored switches and records the pop-up's scale and
// the dim background's colour; every showing animates towards those recorded values. The
// page addresses are filled by the scene from one table (content/StudioPages.h); they are
// handed to the engine's link opener, which opens http and https links only. Main thread.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Engine;
class Image;
class SceneObject;
class Sprite;
} // namespace platform

namespace game {

/// Applies the stored haptics and sound switches to the game-wide settings. The game scene's
/// builder calls it before anything in the scene can make a sound, so music that starts by
/// itself is never heard, not even for a frame, while sound is switched off.
void applyStoredSwitches(platform::Engine& engine);

class SettingsContainer : public platform::Component {
public:
    std::shared_ptr<platform::Sprite> hapticsOn;
    std::shared_ptr<platform::Sprite> hapticsOff;
    std::shared_ptr<platform::Sprite> sfxOn;
    std::shared_ptr<platform::Sprite> sfxOff;
    /// The haptics button's image and the sound button's image.
    platform::Image* hapticsImage = nullptr;
    platform::Image* sfxBTN = nullptr;
    /// The panel itself, made inactive on close.
    platform::SceneObject* settingsPanel = nullptr;
    /// Shown again on close: the main screen's settings button, drag hint and store button.
    platform::SceneObject* settingsBTN = nullptr;
    platform::SceneObject* dragToMoveUI = nullptr;
    platform::SceneObject* storeBTNUI = nullptr;
    /// The pop-up body that scales in, and the dim background that fades in behind it.
    platform::SceneObject* popupUI = nullptr;
    platform::Image* fadeBG = nullptr;
    /// Recorded when the component is first created.
    platform::Vec3 initialPopupUIScale{1.f};
    platform::Color initialFadeBGColor = platform::Color::white();

    /// The pages the five page buttons open.
    std::string facebookPage;
    std::string twitterPage;
    std::string instagramPage;
    std::string tickTokLink;
    std::string studioSite;

    void awake() override;
    void onEnable() override;

    /// Applies both stored switches to the pictures and the game-wide settings.
    void updateInterface();
    void OnPressedHapticsBTN();
    void pressedSFXBTN();
    /// A success haptic (felt only while haptics are on).
    void pressedHapticBTN();
    void closeInterface();
    void btnFacebook();
    void btnTwitter();
    void btnInstagram();
    void btnTickTok();
    void btnPelbixGames();

private:
    void toggle(const char* key);
    void open(const std::string& address);
};

} // namespace game
