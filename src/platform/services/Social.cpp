/*
 * Completes initialisation on a later frame and writes analytics events to a local file.
 * initialize only queues callbacks and notes the frame; update runs them once the frame count has
 * moved on. logEvent builds a whole JSON line in memory and append writes it immediately, whether
 * or not initialisation has happened.
 */
#include "platform/services/Social.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/JsonText.h"

namespace platform {

Social::Social(Log& engineLog, const Time& clock, std::filesystem::path dataFolder)
    : log(engineLog), time(clock), folder(std::move(dataFolder)) {}

void Social::initialize(std::function<void()> onInitComplete, std::function<void(bool)> onVisibility) {
    // A repeated call still gets its callback, so callers can always wait for it; earlier
    // callers still waiting keep theirs.
    if (onInitComplete) initCallbacks.push_back(std::move(onInitComplete));
    if (onVisibility) visibilityCallback = std::move(onVisibility);
    // A repeated call before completion moves this frame forward, so callers already waiting are
    // held back along with the new one.
    initFrame = time.frameCount();
    initPending = true;
}

void Social::update() {
    if (!initPending || time.frameCount() <= initFrame) return;
    initPending = false;
    if (!initialized) log.info("social: initialised (local analytics only, no account)");
    // Set before the callbacks run, so they already see isInitialized() as true.
    initialized = true;
    // A completion that asks again waits for a later frame, like any other caller.
    std::vector<std::function<void()>> due;
    // Swapping also keeps the loop valid: a callback that calls initialize adds to the emptied
    // member, not to the vector being walked.
    due.swap(initCallbacks);
    for (const auto& done : due) done();
}

void Social::activateApp() {
    log.info("social: app activated");
    logEvent("activate_app");
}

bool Social::logEvent(std::string_view name, float valueToSum, const AnalyticsParams& params) {
    if (name.empty()) {
        log.warning("social: analytics event with an empty name not written");
        return false;
    }
    std::string line = "{\"event\":";
    JsonText::appendString(line, name);
    line += ",\"valueToSum\":";
    JsonText::appendNumber(line, valueToSum);
    line += ",\"params\":{";
    bool first = true;
    for (const auto& [key, value] : params) {
        // The comma goes before every entry but the first, so an empty map gives {} and no
        // trailing comma appears.
        if (!first) line.push_back(',');
        first = false;
        JsonText::appendString(line, key);
        line.push_back(':');
        // An int converts equally well to each appendNumber overload, so without the cast to long
        // long the call would be ambiguous.
        if (const int* i = std::get_if<int>(&value))
            JsonText::appendNumber(line, static_cast<long long>(*i));
        else if (const float* f = std::get_if<float>(&value))
            JsonText::appendNumber(line, *f);
        else
            JsonText::appendString(line, std::get<std::string>(value));
    }
    line += "},\"gameTime\":";
    // For example, 12.3456 is scaled to 12345.6, rounded to 12346 and written as 12.346.
    JsonText::appendNumber(line, std::round(time.timeAsDouble() * 1000.0) / 1000.0); // to the millisecond
    line += ",\"frame\":";
    JsonText::appendNumber(line, static_cast<long long>(time.frameCount()));
    line += ",\"unixMs\":";
    // Wall-clock time is stored beside game time, which alone could not place an event in a real
    // day.
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    JsonText::appendNumber(
        line, static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count()));
    line += "}\n";
    return append(line, name);
}

bool Social::append(const std::string& line, std::string_view eventName) {
    auto fail = [&](const std::string& why) {
        std::string text = "social: analytics event ";
        JsonText::appendString(text, eventName); // quoted and escaped: the name is the game's text
        log.warning(text + " not written: " + why);
        return false;
    };
    if (folder.empty()) return fail("no data folder is set");
    std::error_code ec;
    // The error code is checked, not the return value, which is also false when the folder already
    // exists.
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail("cannot create " + folder.string() + ": " + ec.message());

    const std::filesystem::path path = analyticsPath();
    // O_APPEND puts each write at the current end of the file, and O_CLOEXEC keeps the descriptor
    // out of programs the process starts. Opening per event means a file removed in between is
    // simply created again.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot open " + path.string() + ": " + std::strerror(errno));
    // One write per line where the system allows, so a line is never split by a crash.
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        // Interrupted by a signal before writing anything, so the same bytes are tried again.
        if (written < 0 && errno == EINTR) continue;
        // Zero counts as failure too; otherwise a write that makes no progress would loop forever.
        if (written <= 0) {
            // Saved first because close may overwrite errno.
            const int err = errno;
            ::close(fd);
            return fail("write to " + path.string() + " failed: " + std::strerror(err));
        }
        // A short write moves past the bytes already taken, and the loop sends the rest.
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // Some file systems report a write error only at close, so success is not claimed before this.
    if (::close(fd) != 0) return fail("closing " + path.string() + " failed: " + std::strerror(errno));
    return true;
}

} // namespace platform
