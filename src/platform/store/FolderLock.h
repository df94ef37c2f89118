#pragma once
// FolderLock: one running game per data folder.
//
// Two processes saving into one folder undo each other's progress, so a game takes this lock
// before it opens its store and holds it until it exits. The lock is flock(2) on the file
// "lock" in the folder: the kernel lets go when the process ends, however it ends, so a crash
// never leaves the folder locked. The holder writes its process id into the file, so a second
// copy can say who holds it. Tools that only read (an inspection of the store) take no lock.
// Main thread only.

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

class FolderLock {
public:
    static constexpr const char* fileName = "lock";

    enum class Outcome {
        Locked,   ///< this process holds the lock
        InUse,    ///< another process holds it
        ReadOnly, ///< the folder cannot be written at all, so there is nothing to guard
        Failed,   ///< the lock file could not be made or locked for another reason
    };

    /// Tries once, without waiting. `folder` must exist. On anything but Locked the result is
    /// null and `why` is one sentence naming the folder (and, for InUse, the holder's id).
    static std::unique_ptr<FolderLock> acquire(const std::filesystem::path& folder, Outcome& outcome, std::string& why);

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    const std::filesystem::path& folder() const { return dir; }

private:
    FolderLock(std::filesystem::path folder, int descriptor) : dir(std::move(folder)), fd(descriptor) {}

    std::filesystem::path dir;
    int fd;
};

} // namespace platform
