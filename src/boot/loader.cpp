/*
 * Runs the boot sequence, then stays on as the receiver of advert events. The sequence schedules
 * the scene load, starts the social service, counts the launch in the store and asks for a
 * rewarded advert. The adverts service is given this object's name, so the object has to outlive
 * the boot scene to go on hearing events. A reward goes through the GameManager when there is one
 * and straight into the stored coins otherwise, with a save after either route.
 */
#include "boot/loader.h"

#include <array>
#include <string>

#include "boot/StoredKeys.h"
#include "boot/StoredProgress.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/services/Services.h"
#include "platform/store/Store.h"
#include "play/GameManager.h"

namespace game {

namespace {

// The launch count is compared with these for equality, so a count of 15 asks for a rating and 16
// does not.
constexpr std::array<int, 5> ratingMilestones{5, 15, 30, 50, 100};

const char* trueFalse(bool value) { return value ? "True" : "False"; }

} // namespace

void loader::start() {
    auto& services = engine().services();
    // The load is delayed, so the rest of this method, including marking the object as a survivor,
    // is done before the scene changes.
    invoke(&loader::LoadALevel, loadDelay);

    // The social service may answer after this component is gone; the callbacks check first.
    std::weak_ptr<loader*> alive = self;
    services.social().initialize(
        [alive] {
            // The component holds the only lasting shared pointer, so lock fails once it has been
            // destroyed. Capturing this directly would leave the callback with a dangling pointer.
            if (auto me = alive.lock()) (*me)->OnInitComplete();
        },
        [alive](bool isGameShown) {
            if (auto me = alive.lock()) (*me)->OnHideApp(isGameShown);
        });

    object().setSurvivesSceneLoads(true);

    auto& store = engine().store();
    const int timesPlayed = stored::saturatingAdd(store.getInt(keys::timesPlayed, keys::timesPlayedAbsent), 1);
    // The new count is only set here, not saved, so it becomes durable at the game's next save
    // point.
    store.setInt(keys::timesPlayed, timesPlayed);
    for (int milestone : ratingMilestones)
        if (timesPlayed == milestone) services.haptics().requestRatingPrompt();

    services.adverts().initialize();
    services.adverts().loadRewarded();
    services.adverts().setEventReceiver(object().name());
}

void loader::LoadALevel() { engine().scenes().load(gameSceneName); }

void loader::OnInitComplete() {
    auto& social = engine().services().social();
    engine().log().info(std::string("OnInitCompleteCalled IsLoggedIn='") + trueFalse(social.isLoggedIn()) +
                        "' IsInitialized='" + trueFalse(social.isInitialized()) + "'");
    social.activateApp();
}

void loader::OnHideApp(bool /*isGameShown*/) {}

void loader::onAdEventReceived(std::string_view ev) {
    // The event text is a view that is searched only during this call; nothing keeps it
    // afterwards.
    auto contains = [ev](std::string_view marker) { return ev.find(marker) != std::string_view::npos; };
    if (contains("REWARDAPPROVEDINFO")) {
        auto& store = engine().store();
        if (GameManager* gm = GameManager::instance(engine())) {
            gm->addPointsToScore(rewardCoins);
        } else {
            // A reward approved while no game scene runs is still the player's: bank it directly.
            store.setInt(keys::coins, stored::saturatingAdd(store.getInt(keys::coins, keys::coinsAbsent), rewardCoins));
        }
        // Store values last only once saved, so the reward is written out now instead of waiting
        // for a later save point.
        store.save();
    } else if (contains("LOADEDREWARDED")) {
    } else if (contains("LOADREWARDEDFAILED")) {
        // No retry here: the next closed advert or the free-coins button asks again.
    } else if (contains("HIDDENREWARDED")) {
        engine().services().adverts().loadRewarded();
    }
}

} // namespace game
