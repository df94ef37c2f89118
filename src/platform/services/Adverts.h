#pragma once
// Adverts: rewarded and interstitial adverts, with the event flow an advert SDK has.
//
// Contract: call `initialize()` first; before it, loads and shows are refused with a warning.
// `loadRewarded()` completes after the load delay (0.5 s of game time) and the advert is then
// ready; `showRewarded()` on a ready advert consumes it and shows it through the presenter;
// when it has been watched the receiver gets "REWARDAPPROVEDINFO", then "HIDDENREWARDED"
// (only the latter if the player closed it early). Showing when nothing is ready does
// nothing. `showInterstitial()` shows the house advert, always available, and sends
// "HIDDENINTERSTITIAL" when it closes; what it shows is asked of the house advert's source
// at that moment (none installed: an empty advert). One advert is on screen at a time.
// Events go, in order, to the AdEventReceiver component on the active scene object named by
// `setEventReceiver`, looked up when the event is delivered; with no such object or
// component the event is dropped with a warning line. Delivery happens only in `update`
// (Engine::frame phase 6), never from inside the call that caused the event: loading is
// announced in the frame it completes; an event raised while events are being delivered
// waits for the next frame. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/AdEventReceiver.h"
#include "platform/services/AdvertPresenter.h"
#include "platform/services/HouseAdvert.h"
#include "platform/services/SimulatedAdvertPresenter.h"

namespace platform {

class Log;
class Scene;
class Time;

class Adverts {
public:
    static constexpr const char* loadedRewarded = "LOADEDREWARDED";
    static constexpr const char* rewardApproved = "REWARDAPPROVEDINFO";
    static constexpr const char* hiddenRewarded = "HIDDENREWARDED";
    static constexpr const char* hiddenInterstitial = "HIDDENINTERSTITIAL";

    Adverts(Log& log, const Time& clock, Scene& scene);
    ~Adverts();
    Adverts(const Adverts&) = delete;
    Adverts& operator=(const Adverts&) = delete;

    void initialize();
    bool isInitialized() const { return initialized; }

    /// The name of the scene object whose AdEventReceiver component hears the events.
    void setEventReceiver(std::string objectName) { receiverName = std::move(objectName); }
    const std::string& eventReceiver() const { return receiverName; }

    void loadRewarded();
    bool isRewardedLoading() const { return loading; }
    bool isRewardedReady() const { return ready; }
    void showRewarded();
    void showInterstitial();
    /// An advert is on screen.
    bool isShowing() const { return showing; }

    /// Who fills the house advert: `source` is asked for the content each time an
    /// interstitial shows. `owner` names the installer, so that only it can take the source
    /// away again (a successor that installed its own is left in place).
    void setHouseAdvertSource(const void* owner, std::function<HouseAdvert()> source);
    void clearHouseAdvertSource(const void* owner);
    bool hasHouseAdvertSource() const { return static_cast<bool>(houseSource); }
    /// What the latest interstitial showed (empty before the first).
    const HouseAdvert& shownHouseAdvert() const { return shownHouse; }

    int rewardedShownCount() const { return rewardedShown; }
    int interstitialShownCount() const { return interstitialsShown; }

    /// Game seconds a rewarded load takes (negative counts as 0).
    void setLoadDelay(float seconds) { loadDelay = seconds > 0.f ? seconds : 0.f; }
    /// Installs a presenter (not owned; nullptr puts back the simulated one). Refused with a
    /// warning while an advert is showing, whose end only the current presenter can report.
    void setPresenter(AdvertPresenter* presenter);
    SimulatedAdvertPresenter& simulatedPresenter() { return simulated; }

    /// Engine side, phase 6: advances loads and the presenter, then delivers the events.
    void update();

private:
    bool usable(const char* action);
    void post(const char* text) { queued.emplace_back(text); }
    void deliver(const std::string& text);
    void finishShow(std::uint64_t serial, bool rewarded, bool watchedToEnd);

    Log& log;
    const Time& time;
    Scene& scene;
    SimulatedAdvertPresenter simulated;
    AdvertPresenter* output = &simulated;
    std::string receiverName;
    std::vector<std::string> queued;
    const void* houseOwner = nullptr;
    std::function<HouseAdvert()> houseSource;
    HouseAdvert shownHouse;
    // Presenter callbacks check this, so a late callback after we are gone does nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::uint64_t showSerial = 0;
    double loadDoneAt = 0.0;
    float loadDelay = 0.5f;
    int rewardedShown = 0;
    int interstitialsShown = 0;
    bool initialized = false;
    bool loading = false;
    bool ready = false;
    bool showing = false;
};

} // namespace platform
