/*
 * Checks a link strictly, then hands it to the desktop's opener or to a custom launcher. open asks
 * refusal for a reason to say no, and only an accepted URL reaches spawn, which starts the child
 * without waiting for it. The child's pid goes into `children`, and update polls that list each
 * frame to reap finished children and report failures. The destructor passes any still running to
 * a detached thread.
 */
#include "platform/services/UrlOpener.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/core/Log.h"

// POSIX leaves this declaration to the program; it is passed on so the child inherits the
// environment.
extern char** environ;

namespace platform {

namespace {

// Plain ASCII ranges do not depend on the locale, unlike std::isalnum, and accept negative char
// values.
bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool validHostName(std::string_view host) {
    if (host.size() > 253) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = host.find('.', start);
        const std::string_view label = host.substr(start, dot == std::string_view::npos ? host.npos : dot - start);
        // Empty labels rule out "a..b" as well as a leading or trailing dot.
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        if (!std::all_of(label.begin(), label.end(), [](char c) { return isAlnum(c) || c == '-'; })) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

bool validIpv6(std::string_view inside) {
    // Tests the character set and the presence of a colon, not the full IPv6 grammar; a zone
    // suffix with '%' is refused.
    return !inside.empty() && inside.find(':') != std::string_view::npos &&
           std::all_of(inside.begin(), inside.end(), [](char c) { return isHex(c) || c == ':' || c == '.'; });
}

bool validPort(std::string_view port) {
    // Five digits at most, checked as digits on the next line, so stoi can neither throw nor
    // overflow: the largest input is 99999.
    if (port.empty() || port.size() > 5) return false;
    if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    const int value = std::stoi(std::string(port));
    return value >= 1 && value <= 65535;
}

/// The host of an already accepted URL, for log lines.
std::string_view hostOf(std::string_view url) {
    // Relies on refusal() having accepted the URL, which guarantees "://" is present. A port stays
    // in the result, while path and query, which may hold private data, are left out.
    std::string_view rest = url.substr(url.find("://") + 3);
    return rest.substr(0, rest.find_first_of("/?#"));
}

} // namespace

UrlOpener::UrlOpener(Log& engineLog) : log(engineLog) {}

UrlOpener::~UrlOpener() {
    // Zero means still running, so the entry stays; a reaped child or an error means there is
    // nothing left to wait for.
    std::erase_if(children, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
    if (children.empty()) return;
    // Someone still has to wait for these, or they linger as zombies once they exit.
    try {
        // The pids are copied because the detached thread outlives this object; waiting here
        // instead would hold up shutdown until the opener exits.
        std::thread([pids = children] {
            for (pid_t pid : pids)
                while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
                }
        }).detach();
    } catch (...) {
        // No thread to be had: they are reaped when the process ends.
    }
}

std::optional<std::string> UrlOpener::refusal(std::string_view url) {
    if (url.empty()) return "the URL is empty";
    if (url.size() > maxLength) return "the URL is longer than " + std::to_string(maxLength) + " characters";
    // This runs before the parsing below, so the later messages that quote the scheme or host
    // cannot put control characters in the log.
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') return "the URL contains a space";
        if (c < 0x20 || c == 0x7F) return "the URL contains a control character";
        if (c >= 0x80) return "the URL contains a non-ASCII byte (percent-encode it)";
        // strchr would also match the terminating zero, but a zero byte has already been refused
        // as a control character.
        if (std::strchr("\"<>\\^`{|}", ch))
            return std::string("the URL contains '") + ch + "', which URLs never hold raw";
    }
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return "the URL has no scheme";
    const std::string scheme = lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https") {
        // The scheme is quoted in the message only when it is short and made of scheme characters;
        // anything else gets the general wording.
        const bool printable = scheme.size() <= 16 && std::all_of(scheme.begin(), scheme.end(), [](char c) {
                                   return isAlnum(c) || c == '+' || c == '-' || c == '.';
                               });
        return printable ? "only http and https links are opened, not " + scheme + ":"
                         : std::string("only http and https links are opened");
    }
    const std::string_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return "the URL has no host";
    // For "//host:80/x" the slash is found at 9, so 7 characters remain: "host:80". With no
    // delimiter the length stays huge and substr stops at the end.
    const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    // Text before '@' is not the host, so refusing it also keeps user names and passwords out of
    // the host that open logs.
    if (authority.find('@') != std::string_view::npos) return "the URL carries user credentials";

    std::string_view host = authority;
    std::string_view port;
    bool hasPort = false;
    if (!authority.empty() && authority.front() == '[') {
        // The address has colons of its own, so the closing bracket is found before looking for a
        // port: "[::1]:80" splits into "::1" and ":80".
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos || !validIpv6(authority.substr(1, close - 1)))
            return "the URL has a malformed IPv6 host";
        host = authority.substr(0, close + 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return "the URL has a malformed IPv6 host";
            port = after.substr(1);
            hasPort = true;
        }
    } else {
        const std::size_t portColon = authority.find(':');
        if (portColon != std::string_view::npos) {
            host = authority.substr(0, portColon);
            port = authority.substr(portColon + 1);
            hasPort = true;
        }
        if (host.empty()) return "the URL has no host";
        if (!validHostName(host)) return "the host '" + std::string(host) + "' is not a valid name";
    }
    // `hasPort` tells "host:" from "host": the first has an empty port and is refused, the second
    // passes.
    if (hasPort && !validPort(port)) return "the URL has a bad port";
    return std::nullopt;
}

bool UrlOpener::open(std::string_view url) {
    if (auto why = refusal(url)) {
        log.warning("url: refused to open a link: " + *why);
        return false;
    }
    // The URL is an argument of its own and no shell is involved, so characters such as '&' or ';'
    // have no special meaning. Having passed refusal(), it begins with http or https and cannot be
    // taken for an option.
    const std::vector<std::string> argv{"xdg-open", std::string(url)};
    const std::string host(hostOf(url));
    // Zero is success, a positive value an errno code from spawn, and -1 a custom launcher that
    // returned false; the log lines below depend on that split.
    const int error = custom ? (custom(argv) ? 0 : -1) : spawn(argv);
    if (error == 0)
        log.info("url: opening a link to " + host);
    else if (error > 0)
        log.warning("url: cannot start xdg-open for a link to " + host + ": " + std::strerror(error));
    else
        log.warning("url: the launcher could not open a link to " + host);
    return error == 0;
}

int UrlOpener::spawn(const std::vector<std::string>& argv) {
#ifdef __EMSCRIPTEN__
    // A page has no programs to start: the web backend sets a launcher that opens a new tab.
    (void)argv;
    // A positive code, so open reports it as a failure to start.
    return ENOSYS;
#else
    std::vector<char*> args;
    // The pointers refer to the strings in `argv`, which must outlive the spawn call; the null
    // added afterwards ends the list as exec requires.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input comes from /dev/null, so the opener cannot read from the game's terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with nothing blocked and SIGPIPE at its default, whatever the game set.
    sigset_t signals;
    sigemptyset(&signals);
    // The mask is set while the set is still empty. Adding SIGPIPE before this call would block
    // that signal in the child instead of only resetting it to its default.
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    // Without these flags the mask and the default set stored above would be ignored.
    posix_spawnattr_setflags(&attributes, static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));

    pid_t pid = 0;
    // Searches PATH for the program and returns the error number directly instead of through
    // errno.
    const int rc = ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // Only a successful start yields a usable pid.
    if (rc == 0) children.push_back(pid);
    return rc;
#endif
}

void UrlOpener::update() {
    std::erase_if(children, [this](pid_t pid) {
        int status = 0;
        // Waits for this pid alone, so children started elsewhere in the process keep their exit
        // status for whoever owns them.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == 0) return false;
        // On an error `status` was never filled in, so the entry is dropped without a message.
        if (done == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            // Follows the shell convention for signals: a child ended by SIGTERM, number 15, is
            // reported as 143.
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            log.warning("url: the link opener failed (status " + std::to_string(code) +
                        "); is a desktop browser set up?");
        }
        return true; // reaped, or not ours to wait for any more
    });
}

} // namespace platform
