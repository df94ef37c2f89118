/*
 * Turns game events into clips on four audio sources, mostly through the two playOn helpers, which
 * skip a null source. The component publishes itself in the engine's instance lookup on start and
 * withdraws in both onDestroy and the destructor, so instance finds it only in between. Operations
 * share the sources: several that play on audio1 also stop audio2, which silences the ironing
 * loop. The two fades are routines that lower a volume in steps 0.1 s apart.
 */
#include "audio/SoundManager.h"

#include <algorithm>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"

namespace game {

using platform::AudioClip;
using platform::AudioSource;

SoundManager* SoundManager::instance(platform::Engine& engine) { return engine.instances().find<SoundManager>(); }

namespace {

// Assigns and starts a clip from its beginning. Volume is left alone: several sounds keep
// whatever volume the source's previous sound left it at.
void playOn(AudioSource* source, const std::shared_ptr<AudioClip>& clip, float pitch) {
    if (!source) return;
    source->setPitch(pitch);
    source->setClip(clip);
    source->play();
}

// Sets the volume before the clip starts, so the sound does not begin at the previous one's level.
// The value stays on the source for later calls of the overload without a volume.
void playOn(AudioSource* source, const std::shared_ptr<AudioClip>& clip, float pitch, float volume) {
    if (source) source->setVolume(volume);
    playOn(source, clip, pitch);
}

void stopSource(AudioSource* source) {
    if (source) source->stop();
}

} // namespace

void SoundManager::start() { engine().instances().publish(*this); }

void SoundManager::onDestroy() { engine().instances().withdraw(*this); }

SoundManager::~SoundManager() { engine().instances().withdraw(*this); }

void SoundManager::collectGemSound() {
    // Plays at the current pitch and raises it for the next gem: from 0.95 the pickups sound at
    // about 0.95, 1.0, 1.05 and 1.1, then stay at 1.1 until setGemCounter lowers it.
    playOn(audio3, coinSound, gemCounter, 1.f);
    gemCounter = std::min(gemCounter + 0.05f, 1.1f);
}

void SoundManager::playClickPlaySound() { playOn(audio3, playBTNSound, 1.f, 1.f); }

void SoundManager::playUnlockedCustomizationSound() { playOn(audio3, unlockedCustomization, 1.f, 1.f); }

void SoundManager::playLevelComplete() {
    playOn(audio1, winSound, 1.f, 0.8f);
    stopSource(audio2);
}

void SoundManager::playCompleteClothing() {
    playOn(audio1, completedFoldClothes, 1.f);
    stopSource(audio2);
}

void SoundManager::playFoldClothesSound() {
    playOn(audio1, tapSoundFoldClothes, 1.f);
    stopSource(audio2);
}

void SoundManager::playIronPickupSound() {
    playOn(audio1, pickupIron, 1.f);
    stopSource(audio2);
}

void SoundManager::playIronDropSound() {
    // The level's very first drop happens as play begins; only the ironing loop starts then.
    if (firsTimeDrop < 1)
        ++firsTimeDrop;
    else
        playOn(audio1, dropIron, 1.f);
    // The loop does not go through playOn, so it keeps the pitch audio2 last had.
    if (audio2) {
        audio2->setClip(loopIroning);
        audio2->play();
    }
}

void SoundManager::playIronCompletedSound() {
    stopSource(audio1);
    stopSource(audio2);
    playOn(audio3, ironCompletedSound, 1.f);
}

void SoundManager::playBreakBeadSound(int index, float pitch) {
    // An empty breakBeadSounds refuses every index, 0 included.
    if (index < 0 || static_cast<std::size_t>(index) >= breakBeadSounds.size()) {
        engine().log().warning("SoundManager: no bead-break sound " + std::to_string(index) + " (there are " +
                               std::to_string(breakBeadSounds.size()) + ")");
        return;
    }
    playOn(audio2, breakBeadSounds[static_cast<std::size_t>(index)], pitch);
}

void SoundManager::playBreakBeadSound(int index) { playBreakBeadSound(index, 1.f); }

void SoundManager::playDieSound() { playOn(audio3, dieSound, 1.f, 0.8f); }

void SoundManager::playWinSound() { playOn(audio3, winSound, 1.f); }

void SoundManager::stopMusicTitle() {
    if (music) startRoutine(fadeMusic());
}

void SoundManager::stopWinSound() {
    if (audio3) startRoutine(fadeWinSound());
}

void SoundManager::setGemCounter(float value) { gemCounter = value; }

platform::Routine SoundManager::fadeMusic() {
    // The source keeps its volume within 0..1, so the last step lands on 0 exactly.
    while (music->volume() > 0.f) {
        music->setVolume(music->volume() - 0.05f);
        co_await platform::wait(0.1f);
    }
    music->object().setActive(false);
}

platform::Routine SoundManager::fadeWinSound() {
    // From full volume this takes 15 steps, about 1.5 s. Unlike the music's, this source's object
    // stays active.
    while (audio3->volume() > 0.f) {
        audio3->setVolume(audio3->volume() - 0.07f);
        co_await platform::wait(0.1f);
    }
}

} // namespace game
