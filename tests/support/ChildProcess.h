#pragma once
// Runs a piece of a test, or a program, in a child process: with a deadline (a hang is a
// failure, not a stuck suite), its output captured, optionally as an unprivileged user (so a
// test of file permissions means something when the suite runs as root), optionally sent a
// signal once its output shows a given text. Header only; POSIX.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

struct ChildOptions {
    /// When running as root, become "nobody" (uid and gid 65534) before anything else.
    bool unprivileged = false;
    /// The child's working folder (empty: the test's).
    std::filesystem::path workingFolder;
    std::vector<std::string> unsetEnv;
    std::vector<std::pair<std::string, std::string>> setEnv;
    /// Killed, and reported as timed out, after this long.
    double timeoutSeconds = 60.0;
    /// Once the child's stdout or stderr contains `signalWhen`, it is sent `signal` (once).
    std::string signalWhen;
    /// Or once this many seconds have passed (0: never).
    double signalAfterSeconds = 0.0;
    int signal = 0;
};

struct ChildResult {
    bool timedOut = false;
    /// The child could not become unprivileged (the reason is in `err`).
    bool couldNotDropPrivileges = false;
    int exitCode = -1; ///< -1 unless it exited
    int killedBy = 0;  ///< the signal that ended it, if one did
    bool signalSent = false;
    std::string out, err;
};

/// The uid that `unprivileged` children run as when the suite is root.
inline constexpr uid_t unprivilegedId = 65534;
inline constexpr int cannotDropExitCode = 77;

namespace detail {
inline void prepareChild(const ChildOptions& o) {
    if (o.unprivileged && ::geteuid() == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(unprivilegedId) != 0 || ::setuid(unprivilegedId) != 0 ||
            ::geteuid() == 0) {
            const char* why = std::strerror(errno);
            if (::write(2, why, std::strlen(why)) < 0) {
            }
            ::_exit(cannotDropExitCode);
        }
    }
    if (!o.workingFolder.empty() && ::chdir(o.workingFolder.c_str()) != 0) ::_exit(126);
    for (const std::string& name : o.unsetEnv) ::unsetenv(name.c_str());
    for (const auto& [name, value] : o.setEnv) ::setenv(name.c_str(), value.c_str(), 1);
}

inline ChildResult collect(pid_t pid, int outFd, int errFd, const ChildOptions& o) {
    ChildResult r;
    const auto began = std::chrono::steady_clock::now();
    const auto deadline = began + std::chrono::duration<double>(o.timeoutSeconds);
    int status = 0;
    bool reaped = false;
    int fds[2] = {outFd, errFd};
    std::string* sinks[2] = {&r.out, &r.err};
    while (true) {
        pollfd p[2];
        int n = 0;
        int which[2];
        for (int i = 0; i < 2; ++i)
            if (fds[i] >= 0) {
                p[n] = {fds[i], POLLIN, 0};
                which[n++] = i;
            }
        if (n == 0 && reaped) break;
        if (n > 0 && ::poll(p, static_cast<nfds_t>(n), 50) > 0) {
            for (int k = 0; k < n; ++k) {
                if (!(p[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buf[4096];
                const ssize_t got = ::read(p[k].fd, buf, sizeof buf);
                if (got > 0) {
                    sinks[which[k]]->append(buf, static_cast<std::size_t>(got));
                } else {
                    ::close(p[k].fd);
                    fds[which[k]] = -1;
                }
            }
        } else if (n == 0) {
            ::usleep(20000);
        }
        const bool textSeen = !o.signalWhen.empty() && (r.out.find(o.signalWhen) != std::string::npos ||
                                                        r.err.find(o.signalWhen) != std::string::npos);
        const bool timeCome = o.signalAfterSeconds > 0.0 && std::chrono::steady_clock::now() - began >
                                                                std::chrono::duration<double>(o.signalAfterSeconds);
        if (!r.signalSent && !reaped && o.signal != 0 && (textSeen || timeCome)) {
            ::kill(pid, o.signal);
            r.signalSent = true;
        }
        if (!reaped && ::waitpid(pid, &status, WNOHANG) == pid) reaped = true;
        if (!reaped && std::chrono::steady_clock::now() > deadline) {
            r.timedOut = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            reaped = true;
        }
    }
    for (int fd : fds)
        if (fd >= 0) ::close(fd);
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.killedBy = WTERMSIG(status);
    r.couldNotDropPrivileges = o.unprivileged && r.exitCode == cannotDropExitCode;
    return r;
}

template <class Body>
ChildResult spawn(const ChildOptions& o, Body body) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) std::abort();
    const pid_t pid = ::fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        prepareChild(o);
        body();
        ::_exit(125);
    }
    ::close(out[1]);
    ::close(err[1]);
    return collect(pid, out[0], err[0], o);
}
} // namespace detail

/// Runs `body` in a forked child; its return value is the exit code. Output written to file
/// descriptors 1 and 2 (printf, std::cout after a flush, write) is captured.
inline ChildResult runInChild(const std::function<int()>& body, const ChildOptions& options = {}) {
    return detail::spawn(options, [&] {
        const int code = body();
        std::fflush(nullptr);
        ::_exit(code);
    });
}

/// Runs `program` with `args` (not counting the program itself).
inline ChildResult runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                              const ChildOptions& options = {}) {
    return detail::spawn(options, [&] {
        std::vector<char*> argv;
        std::string name = program.string();
        argv.push_back(name.data());
        std::vector<std::string> copies = args;
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(name.c_str(), argv.data());
        ::_exit(127);
    });
}

} // namespace testsupport
