#pragma once
// OverlayAdvertPresenter: adverts as the desktop shows them: a full-screen house advert
// over the game, a card laid out from the HouseAdvert it is given (a heading on a coloured
// band, then each panel's picture with its texts and bar). The interstitial offers its close
// button after `closeDelay` seconds; a rewarded advert shows the latest house content and
// plays for `rewardedSeconds` with a countdown ring, then ends by itself, watched to the end.
//
// Contract: the AdvertPresenter one; times are game time (what Adverts passes to `update`).
// While an advert shows it takes every press (`pointerPressed` returns true) so nothing
// underneath reacts; `overlay` gives the items to draw on top of everything, in screen
// pixels, valid until the next call. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/services/AdvertPresenter.h"
#include "platform/ui/UiDrawItem.h"

namespace platform {

class OverlayAdvertPresenter final : public AdvertPresenter {
public:
    float closeDelay = 0.8f; // closable within a second: long enough to be seen, not to annoy
    float rewardedSeconds = 3.f;

    void showInterstitial(const HouseAdvert& content, std::function<void()> onClosed) override;
    void showRewarded(std::function<void(bool watchedToEnd)> onFinished) override;
    void update(double now) override;

    bool isShowing() const { return kind != Kind::None; }
    bool isRewarded() const { return kind == Kind::Rewarded; }
    /// The close button is offered (interstitial, after the delay).
    bool canClose() const;
    /// A press at `pixels` on a screen of `screenSize`; true when the overlay took it.
    bool pointerPressed(Vec2 pixels, Vec2 screenSize);
    /// Where the close button sits on a screen of `screenSize` (centre, radius), for tests.
    Vec3 closeButton(Vec2 screenSize) const;
    /// The card's corners (low, high) on a screen of `screenSize`.
    void card(Vec2 screenSize, Vec2& low, Vec2& high) const;
    /// What the advert on screen shows (the latest house advert).
    const HouseAdvert& content() const { return shown; }

    const std::vector<UiDrawItem>& overlay(Vec2 screenSize);

private:
    enum class Kind { None, Interstitial, Rewarded };
    void finish(bool watchedToEnd);

    Kind kind = Kind::None;
    std::function<void(bool)> done;
    double shownAt = -1.0; // set by the first update after the show
    double now = 0.0;
    HouseAdvert shown;
    std::vector<UiDrawItem> items;
    std::string countdown;
};

} // namespace platform
