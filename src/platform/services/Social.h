#pragma once
// Social: the social/analytics SDK's surface, kept locally and honestly.
//
// Contract: `initialize` completes on the main thread in `update` (Engine::frame phase 6) of
// a later frame than the call: the initialised flag is set, then `onInitComplete` runs
// (every caller's, in call order; one asked for from inside a completion runs a frame later).
// There is no account system here, so `isLoggedIn()` is always false, and nothing ever
// covers the game, so `onVisibility` is kept but never called. Analytics events are written
// at once as one JSON line each to `analytics.jsonl` in the data folder (created if missing):
//   {"event":"level_won","valueToSum":1,"params":{"level":3},"gameTime":12.5,"frame":750,"unixMs":...}
// Params are written in key order. `activateApp()` writes an "activate_app" event. A line
// that cannot be written costs one warning line and is lost; nothing throws.
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class Log;
class Time;

using AnalyticsValue = std::variant<int, float, std::string>;
/// Values are int, float (write 1.5f: a double matches no alternative) or text.
using AnalyticsParams = std::map<std::string, AnalyticsValue>;

class Social {
public:
    static constexpr const char* fileName = "analytics.jsonl";

    Social(Log& log, const Time& clock, std::filesystem::path dataFolder);

    void initialize(std::function<void()> onInitComplete, std::function<void(bool gameShown)> onVisibility = {});
    bool isInitialized() const { return initialized; }
    bool isLoggedIn() const { return false; }

    void activateApp();
    /// Appends one event line; false (and one warning line) when it could not be written or
    /// the name is empty.
    bool logEvent(std::string_view name, float valueToSum = 0.f, const AnalyticsParams& params = {});
    std::filesystem::path analyticsPath() const { return folder / fileName; }

    /// Engine side, phase 6: completes a pending initialisation.
    void update();

private:
    bool append(const std::string& line, std::string_view eventName);

    Log& log;
    const Time& time;
    std::filesystem::path folder;
    std::vector<std::function<void()>> initCallbacks;
    std::function<void(bool)> visibilityCallback;
    std::uint64_t initFrame = 0;
    bool initPending = false;
    bool initialized = false;
};

} // namespace platform
