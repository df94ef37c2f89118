/*
 * On Linux, finds this process's matching threads by the names under /proc and narrows each one's
 * affinity to a single CPU. Elsewhere, or when the allowed CPUs cannot be read or are too many, it
 * returns an empty result.
 */
#include "backends/desktop/RasteriserThreads.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#if defined(__linux__)
#include <sched.h>
#endif

namespace platform {

SpreadThreads spreadThreads(const std::string& prefix, int maxCpus) {
    SpreadThreads out;
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return out;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) out.cpus.push_back(cpu);
    if (out.cpus.empty() || static_cast<int>(out.cpus.size()) > maxCpus) {
        // Cleared so that the answer names no CPUs when nothing was spread.
        out.cpus.clear();
        return out;
    }
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream file(task.path() / "comm");
        std::string name;
        // A thread may end between the listing and this read; the failed read then skips it. A
        // name equal to the prefix has no number and is skipped too.
        if (!std::getline(file, name) || name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string number = name.substr(prefix.size());
        bool digits = true;
        for (char c : number) digits = digits && std::isdigit(static_cast<unsigned char>(c));
        // Six digits at most keep stoi within range.
        if (!digits || number.size() > 6) continue;
        const std::string tid = task.path().filename().string();
        bool numericTid = !tid.empty();
        for (char c : tid) numericTid = numericTid && std::isdigit(static_cast<unsigned char>(c));
        if (!numericTid) continue;
        // With CPUs 0 and 2 allowed, worker 3 gets slot 3 mod 2 = 1, which is CPU 2.
        const std::size_t slot = static_cast<std::size_t>(std::stoi(number)) % out.cpus.size();
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(out.cpus[slot], &one);
        if (sched_setaffinity(static_cast<pid_t>(std::stol(tid)), sizeof one, &one) == 0) ++out.pinned;
    }
#else
    (void)prefix;
    (void)maxCpus;
#endif
    return out;
}

} // namespace platform
