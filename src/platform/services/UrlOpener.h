#pragma once
// UrlOpener: opens a web link in the player's browser, and nothing else.
//
// Contract: only absolute http and https URLs are opened: a host of letters, digits, dots
// and dashes (or a bracketed IPv6 address), an optional port 1..65535, no user credentials,
// and no spaces, control characters, non-ASCII bytes (percent-encode them) or characters
// URLs never hold raw (" < > \ ^ ` { | }), at most 2048 characters. Anything else is refused
// with one warning line naming the reason. The launcher gets exactly {"xdg-open", url}; the
// default one starts it with posix_spawnp, no shell, stdin from /dev/null, and reaps it in
// `update` (a child still running when the opener dies is waited for by a detached thread),
// so no zombie is left and no SIGCHLD handler is needed. Log lines name the host only: a
// link's path or query may carry something private. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace platform {

class Log;

class UrlOpener {
public:
    static constexpr std::size_t maxLength = 2048;
    /// Starts the program in argv[0] with the arguments; false when it could not be started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    explicit UrlOpener(Log& log);
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    /// True when the URL was accepted and its opener started.
    bool open(std::string_view url);
    /// Why the URL would be refused, or nullopt when it is acceptable.
    static std::optional<std::string> refusal(std::string_view url);

    /// Replaces the launcher (tests capture the argv); an empty function restores spawning.
    void setLauncher(Launcher launcher) { custom = std::move(launcher); }

    /// Engine side, phase 6: reaps finished openers, with a warning for a failed one.
    void update();
    std::size_t runningChildren() const { return children.size(); }

private:
    /// 0, or the error number of a failed start.
    int spawn(const std::vector<std::string>& argv);

    Log& log;
    Launcher custom;
    std::vector<pid_t> children;
};

} // namespace platform
