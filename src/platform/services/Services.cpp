/*
 * Builds the services on the engine's shared objects and updates social, adverts and links in that
 * order each frame.
 */
#include "platform/services/Services.h"

namespace platform {

Services::Services(Log& log, const Time& clock, Scene& scene, const std::filesystem::path& dataFolder)
    : vibration(log), ads(log, clock, scene), socialSdk(log, clock, dataFolder), links(log) {}

void Services::update() {
    socialSdk.update();
    ads.update();
    links.update();
}

} // namespace platform
