#pragma once
// SimulatedAdvertPresenter: the presenter Adverts uses when no backend has installed one. It
// shows nothing; a rewarded advert "plays" for `rewardedSeconds` of game time and is always
// watched to the end, an interstitial closes after `interstitialSeconds`. Main thread only.

#include <functional>

#include "platform/services/AdvertPresenter.h"

namespace platform {

class Time;

class SimulatedAdvertPresenter final : public AdvertPresenter {
public:
    explicit SimulatedAdvertPresenter(const Time& clock) : time(clock) {}

    void showInterstitial(const HouseAdvert& content, std::function<void()> onClosed) override;
    void showRewarded(std::function<void(bool watchedToEnd)> onFinished) override;
    void update(double now) override;

    void setRewardedSeconds(float seconds) { rewardedSeconds = seconds; }
    void setInterstitialSeconds(float seconds) { interstitialSeconds = seconds; }

private:
    const Time& time;
    std::function<void()> finish;
    double dueAt = 0.0;
    float rewardedSeconds = 3.f;
    float interstitialSeconds = 2.f;
};

} // namespace platform
