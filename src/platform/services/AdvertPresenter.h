#pragma once
// AdvertPresenter: what puts an advert on screen. The desktop backend draws an overlay; the
// default (SimulatedAdvertPresenter) shows nothing and finishes on game time.
//
// Contract for implementations: main thread only. Each callback is called exactly once per
// show, at any later moment (even from inside the show call); Adverts never shows a second
// advert before the first one's callback.

#include <functional>

#include "platform/services/HouseAdvert.h"

namespace platform {

class AdvertPresenter {
public:
    virtual ~AdvertPresenter() = default;
    /// The full-screen house advert showing `content` (copied if kept; it may be empty);
    /// `onClosed` when the player has closed it.
    virtual void showInterstitial(const HouseAdvert& content, std::function<void()> onClosed) = 0;
    /// A rewarded advert; `onFinished(true)` when it was watched to the end, false when the
    /// player closed it early (no reward).
    virtual void showRewarded(std::function<void(bool watchedToEnd)> onFinished) = 0;
    /// Once per frame with the game time, before Adverts delivers its events.
    virtual void update(double /*now*/) {}
};

} // namespace platform
