/*
 * Holds one pending callback and its due time, and fires it from update once game time gets there;
 * both advert kinds share that slot.
 */
#include "platform/services/SimulatedAdvertPresenter.h"

#include <utility>

#include "platform/core/Time.h"

namespace platform {

void SimulatedAdvertPresenter::showInterstitial(const HouseAdvert& /*content*/, std::function<void()> onClosed) {
    finish = std::move(onClosed);
    dueAt = time.timeAsDouble() + static_cast<double>(interstitialSeconds);
}

void SimulatedAdvertPresenter::showRewarded(std::function<void(bool)> onFinished) {
    finish = [done = std::move(onFinished)] { done(true); };
    dueAt = time.timeAsDouble() + static_cast<double>(rewardedSeconds);
}

void SimulatedAdvertPresenter::update(double now) {
    if (!finish || now + 1e-9 < dueAt) return;
    // The slot is emptied before the call, so a callback that starts another show can fill it
    // without losing the new entry.
    auto done = std::exchange(finish, nullptr);
    done();
}

} // namespace platform
