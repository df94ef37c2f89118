#pragma once
// loader: the boot scene's component. It counts the launch, starts the advert and social
// services, preloads a rewarded advert and, a tenth of a second later, loads the game scene
// "main". Its object survives scene loads and hears the advert events for the rest of the
// process: an approved reward grants 50 coins, a closed rewarded advert preloads the next.
//
// Contract: the boot sequence runs once, in start, all in one frame. Event texts are matched
// by substring against "REWARDAPPROVEDINFO", "LOADEDREWARDED", "LOADREWARDEDFAILED",
// "HIDDENREWARDED" in that order, and only the first match acts. Callbacks that arrive after
// the component is gone do nothing. Main thread only.

#include <memory>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/services/AdEventReceiver.h"

namespace game {

class loader : public platform::Component, public platform::AdEventReceiver {
public:
    static constexpr const char* gameSceneName = "main";
    static constexpr float loadDelay = 0.1f;
    static constexpr int rewardCoins = 50;

    void start() override;

    /// Loads the game scene; the delayed call of the boot sequence.
    void LoadALevel();
    /// The social service is ready: logs its state and records an app activation.
    void OnInitComplete();
    /// The social service hid or showed the game; nothing to do.
    void OnHideApp(bool isGameShown);
    /// One advert event text. Main thread, phase 6 of a frame.
    void onAdEventReceived(std::string_view ev) override;

private:
    // Lets the service callbacks tell whether this component still exists.
    std::shared_ptr<loader*> self = std::make_shared<loader*>(this);
};

} // namespace game
