/*
 * Takes an advert from request to closing and turns its progress into queued text events. Loads
 * and shows only set flags and hand work to the presenter; its callback ends the show through
 * finishShow, which queues events, and update later sends them out through deliver. Each callback
 * carries the serial of its show and a weak reference to `alive`, so it acts only on the show it
 * belongs to and only while this object exists.
 */
#include "platform/services/Adverts.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace platform {

Adverts::Adverts(Log& engineLog, const Time& clock, Scene& world)
    : log(engineLog), time(clock), scene(world), simulated(clock) {}

Adverts::~Adverts() = default;

void Adverts::initialize() {
    if (initialized) return;
    initialized = true;
    log.info("adverts: initialised (house adverts only, simulated on game time)");
}

void Adverts::setPresenter(AdvertPresenter* presenter) {
    if (showing) {
        log.warning("adverts: presenter change while an advert is showing ignored");
        return;
    }
    output = presenter ? presenter : &simulated;
}

bool Adverts::usable(const char* action) {
    if (initialized) return true;
    log.warning(std::string("adverts: ") + action + " before initialize() ignored");
    return false;
}

void Adverts::loadRewarded() {
    if (!usable("loadRewarded")) return;
    if (loading || ready) return; // one rewarded advert is kept at a time
    loading = true;
    // The deadline is fixed here, so a later setLoadDelay affects the next load and not this one.
    loadDoneAt = time.timeAsDouble() + static_cast<double>(loadDelay);
}

void Adverts::showRewarded() {
    if (!usable("showRewarded")) return;
    if (!ready) {
        log.info("adverts: showRewarded with no rewarded advert loaded, nothing shown");
        return;
    }
    if (showing) {
        log.warning("adverts: showRewarded while an advert is on screen ignored");
        return;
    }
    // The flags change before the presenter is called, so a presenter that calls back at once
    // finds `showing` set. Clearing `ready` now also lets the next advert load while this one is
    // on screen.
    ready = false;
    showing = true;
    ++rewardedShown;
    const std::uint64_t serial = ++showSerial;
    std::weak_ptr<bool> guard = alive;
    output->showRewarded([this, guard, serial](bool watchedToEnd) {
        if (!guard.expired()) finishShow(serial, true, watchedToEnd);
    });
}

void Adverts::setHouseAdvertSource(const void* owner, std::function<HouseAdvert()> source) {
    houseOwner = owner;
    houseSource = std::move(source);
}

void Adverts::clearHouseAdvertSource(const void* owner) {
    if (owner != houseOwner) return;
    houseOwner = nullptr;
    houseSource = nullptr;
}

void Adverts::showInterstitial() {
    if (!usable("showInterstitial")) return;
    if (showing) {
        log.warning("adverts: showInterstitial while an advert is on screen ignored");
        return;
    }
    showing = true;
    ++interstitialsShown;
    // `showing` is already true, so a source that asks for an interstitial itself is refused
    // instead of recursing. The content is kept in a member, which stays unchanged until the next
    // interstitial.
    shownHouse = houseSource ? houseSource() : HouseAdvert{};
    const std::uint64_t serial = ++showSerial;
    std::weak_ptr<bool> guard = alive;
    output->showInterstitial(shownHouse, [this, guard, serial] {
        if (!guard.expired()) finishShow(serial, false, false);
    });
}

void Adverts::finishShow(std::uint64_t serial, bool rewarded, bool watchedToEnd) {
    // If show 4 has ended and show 5 is running, a late callback with serial 4 fails the
    // comparison; a repeat from 4 with nothing on screen is stopped by `showing`.
    if (!showing || serial != showSerial) return; // a second or stale callback
    showing = false;
    if (rewarded) {
        if (watchedToEnd) post(rewardApproved);
        post(hiddenRewarded);
    } else {
        post(hiddenInterstitial);
    }
}

void Adverts::update() {
    const double now = time.timeAsDouble();
    // The presenter goes first, so an advert that closes now has its events in this frame's batch,
    // ahead of a load that completes in the same frame.
    output->update(now);
    // The small tolerance absorbs rounding in summed frame times: 0.4999999999 counts as having
    // reached 0.5.
    if (loading && now + 1e-9 >= loadDoneAt) {
        loading = false;
        ready = true;
        post(loadedRewarded);
    }
    // Receivers may cause more events; those wait for the next frame.
    std::vector<std::string> batch;
    // A receiver that posts during the loop grows the now empty `queued`, not the vector being
    // walked.
    batch.swap(queued);
    for (const std::string& text : batch) deliver(text);
}

void Adverts::deliver(const std::string& text) {
    if (receiverName.empty()) {
        log.warning("adverts: event " + text + " dropped, no event receiver is set");
        return;
    }
    SceneObject* target = scene.find(receiverName);
    if (!target) {
        log.warning("adverts: event " + text + " dropped, no active object named '" + receiverName + "'");
        return;
    }
    for (const auto& component : target->components()) {
        // The first matching component gets the event and the loop ends at once, so the component
        // list is not touched after the receiver has run.
        if (auto* receiver = dynamic_cast<AdEventReceiver*>(component.get())) {
            receiver->onAdEventReceived(text);
            return;
        }
    }
    log.warning("adverts: event " + text + " dropped, '" + receiverName + "' has no AdEventReceiver component");
}

} // namespace platform
