#pragma once
// AdEventReceiver: implemented by the component that hears advert events. Adverts finds it
// by the name of its scene object (Adverts::setEventReceiver), so the component derives from
// both Component and this.

#include <string_view>

namespace platform {

class AdEventReceiver {
public:
    virtual ~AdEventReceiver() = default;
    /// Main thread, during phase 6 of a frame. `text` is one event, e.g. "LOADEDREWARDED".
    virtual void onAdEventReceived(std::string_view text) = 0;
};

} // namespace platform
