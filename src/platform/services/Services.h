#pragma once
// Services: the platform services a mobile game talks to (haptics, adverts, social and
// analytics, links), here as local implementations with the same shape, each honest about
// what it does on this machine. One per Engine (`Engine::services()`).
//
// Contract: the Engine calls `update` once per frame in phase 6, after routines and delayed
// calls; that is the only place callbacks and advert events are delivered, so none ever
// arrives from inside the call that caused it. Main thread only.

#include <filesystem>

#include "platform/services/Adverts.h"
#include "platform/services/Haptics.h"
#include "platform/services/Social.h"
#include "platform/services/UrlOpener.h"

namespace platform {

class Log;
class Scene;
class Time;

class Services {
public:
    /// `dataFolder` is where the analytics log goes (EngineSettings::dataFolder).
    Services(Log& log, const Time& clock, Scene& scene, const std::filesystem::path& dataFolder);

    Haptics& haptics() { return vibration; }
    Adverts& adverts() { return ads; }
    Social& social() { return socialSdk; }
    UrlOpener& urls() { return links; }

    /// Engine side, phase 6.
    void update();

private:
    Haptics vibration;
    Adverts ads;
    Social socialSdk;
    UrlOpener links;
};

} // namespace platform
