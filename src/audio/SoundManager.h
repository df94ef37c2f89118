#pragma once
// SoundManager: the one component of the game scene that plays sounds. Every game event has
// one operation here; the four sources it drives each play one clip at a time, so a new
// sound on a source cuts off the one before.
//
// Contract: `instance(engine)` finds it from its start until it is destroyed. Each
// play operation assigns its clip and starts it from the beginning; pitch and volume not set
// by an operation stay as the source's last operation left them. Gem pickups rise in pitch
// from `gemCounter` (0.95) by 0.05 up to 1.1; the first iron drop of the component's life
// only starts the ironing loop. A missing source skips that sound; the global audio pause is
// never consulted here. Main thread only.

#include <memory>
#include <vector>

#include "platform/core/Component.h"

namespace platform {
class AudioClip;
class Engine;
class AudioSource;
} // namespace platform

namespace game {

class SoundManager : public platform::Component {
public:
    /// The component of `engine`'s game scene, from its start until it is destroyed (else null).
    static SoundManager* instance(platform::Engine& engine);

    /// Background music; only the music fade touches it.
    platform::AudioSource* music = nullptr;
    /// Iron and folding effects.
    platform::AudioSource* audio1 = nullptr;
    /// The ironing loop and the bead breaks.
    platform::AudioSource* audio2 = nullptr;
    /// Interface and reward effects.
    platform::AudioSource* audio3 = nullptr;

    std::vector<std::shared_ptr<platform::AudioClip>> breakBeadSounds;
    std::shared_ptr<platform::AudioClip> dieSound;
    std::shared_ptr<platform::AudioClip> winSound;
    std::shared_ptr<platform::AudioClip> pickupIron;
    std::shared_ptr<platform::AudioClip> dropIron;
    std::shared_ptr<platform::AudioClip> loopIroning;
    std::shared_ptr<platform::AudioClip> ironCompletedSound;
    std::shared_ptr<platform::AudioClip> tapSoundFoldClothes;
    std::shared_ptr<platform::AudioClip> completedFoldClothes;
    std::shared_ptr<platform::AudioClip> playBTNSound;
    std::shared_ptr<platform::AudioClip> coinSound;
    std::shared_ptr<platform::AudioClip> unlockedCustomization;

    /// Pitch of the next gem pickup; the progress routine puts it back to 0.95 per batch.
    float gemCounter = 0.95f;
    /// Counts the first iron drop, whose drop clip is skipped.
    int firsTimeDrop = 0;

    void start() override;
    void onDestroy() override;
    /// An engine torn down runs no hooks, so the destructor withdraws from the lookup too.
    ~SoundManager() override;

    // All main thread.
    void collectGemSound();
    void playClickPlaySound();
    void playUnlockedCustomizationSound();
    void playLevelComplete();
    void playCompleteClothing();
    void playFoldClothesSound();
    void playIronPickupSound();
    void playIronDropSound();
    void playIronCompletedSound();
    /// `index` outside `breakBeadSounds` is refused with a warning line.
    void playBreakBeadSound(int index, float pitch);
    void playBreakBeadSound(int index);
    void playDieSound();
    void playWinSound();
    /// Fades the music out by 0.05 every 0.1 s, then switches its object off.
    void stopMusicTitle();
    /// Fades `audio3` out by 0.07 every 0.1 s; it stays at volume 0.
    void stopWinSound();
    void setGemCounter(float value);

private:
    platform::Routine fadeMusic();
    platform::Routine fadeWinSound();
};

} // namespace game
