/*
 * Builds the house advert's content on demand. Enabling registers a callback with the advert
 * service, and a call to it runs describe, which puts the level panel first and adds the iron
 * panel only when a store is set. Both panels are worked out afresh from stored progress and the
 * referenced components, so nothing is cached between calls.
 */
#include "ui/HouseAdvertSource.h"

#include <algorithm>
#include <cstdint>

#include "boot/StoredKeys.h"
#include "boot/StoredProgress.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/services/Adverts.h"
#include "platform/services/Services.h"
#include "platform/store/Store.h"
#include "play/GameManager.h"
#include "play/LevelPlan.h"
#include "ui/CustomizationManager.h"

namespace game {

namespace {

// The index stays signed until it has been tested, since -1 cast to size_t would become a huge
// number. The result points into the list itself, so it is good only while the list is unchanged.
template <class T>
const T* at(const std::vector<T>& list, std::int64_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? &list[static_cast<std::size_t>(i)] : nullptr;
}

} // namespace

void HouseAdvertSource::onEnable() {
    // The callback captures this object by raw pointer, so the registration must not outlive it;
    // onDisable withdraws it.
    engine().services().adverts().setHouseAdvertSource(this, [this] { return describe(); });
}

void HouseAdvertSource::onDisable() { engine().services().adverts().clearHouseAdvertSource(this); }

platform::HouseAdvert HouseAdvertSource::describe() const {
    platform::HouseAdvert ad;
    ad.heading = heading;
    ad.footer = footer;
    ad.accent = accent;
    ad.panels.push_back(levelPanel());
    platform::HouseAdvert::Panel iron;
    if (ironPanel(iron)) ad.panels.push_back(std::move(iron));
    return ad;
}

platform::HouseAdvert::Panel HouseAdvertSource::levelPanel() const {
    platform::HouseAdvert::Panel p;
    // The level the next load plays: a completion has stored the next one already, a game
    // over leaves the same one to play again.
    const std::int32_t level = stored::playableLevel(engine().store());
    const bool again = gameManager && gameManager->isGameOver;
    p.kicker = (again ? "TRY AGAIN: LEVEL " : "NEXT UP: LEVEL ") + std::to_string(level);

    // The counts come from the lists the plan's indices are used on: shirts[0] picks from
    // garmentPictures, garmentColour from clothesColor.
    LevelContentSizes sizes;
    sizes.garments = garmentPictures.size();
    if (gameManager) sizes.garmentColours = gameManager->clothesColor.size();
    // Only what the level number alone decides is read: the authored table's garments and the
    // level's colour. The plan's draws go to a scratch generator, never the engine's.
    platform::Random scratch;
    const LevelPlan plan = planLevel(level, sizes, scratch);
    if (gameManager && plan.garmentColour) p.tint = gameManager->clothesColor[*plan.garmentColour];

    const bool known = level <= lastAuthoredLevel;
    const auto* picture = known ? at(garmentPictures, plan.shirts[0]) : nullptr;
    const auto* name = known ? at(garmentNames, plan.shirts[0]) : nullptr;
    // Picture and name fall back separately: a known garment whose picture is null still shows its
    // own name, over the surprise picture.
    if (picture && *picture)
        p.picture = *picture;
    else
        p.picture = surprisePicture;
    p.caption = name ? *name : "A surprise garment";

    p.detail = plan.isOneShirt ? "1 garment to press" : "3 garments to press";
    if (isGemLevel(level)) p.detail += ", gems inside";
    return p;
}

bool HouseAdvertSource::ironPanel(platform::HouseAdvert::Panel& p) const {
    if (!store) return false;
    const int tab = 0;
    const int next = store->nextPurchase(tab);
    // Tab 0 is a valid tab, so a negative answer means sold out. The panel's progress is left at
    // its default here.
    if (next < 0) {
        // Every iron is bought: the advert shows the one in use.
        const int mine = store->selected(tab);
        if (const auto* picture = at(store->container1, mine)) p.picture = *picture;
        p.kicker = "YOUR IRONS";
        p.caption = "Every iron collected!";
        if (const std::string* name = at(ironNames, mine)) p.detail = "Ironing with the " + *name;
        return true;
    }
    const std::int32_t price = CustomizationManager::price(tab);
    // A negative balance counts as 0; otherwise the missing amount would exceed the price and the
    // bar would go below zero.
    const std::int32_t coins = std::max(0, engine().store().getInt(keys::coins, keys::coinsAbsent));
    if (const auto* picture = at(store->container1, next)) p.picture = *picture;
    const std::string* name = at(ironNames, next);
    p.caption = name ? *name : "A new iron";
    const std::string cost = std::to_string(price) + " coins: ";
    if (coins >= price) {
        p.kicker = "IN THE STORE NOW";
        p.detail = cost + "yours to buy!";
        p.progress = 1.f;
    } else {
        p.kicker = "SAVE UP FOR";
        p.detail = cost + std::to_string(price - coins) + " to go";
        // With 60 coins and a price of 150, the detail ends in "90 to go" and the bar stands at 60
        // / 150 = 0.4.
        p.progress = price > 0 ? static_cast<float>(coins) / static_cast<float>(price) : 1.f;
    }
    return true;
}

} // namespace game
