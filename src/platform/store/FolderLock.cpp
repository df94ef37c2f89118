#include "platform/store/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {
// The holder's process id as written in the lock file, or "" when it cannot be read.
std::string holderOf(int fd) {
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return {};
    std::string text(buf, static_cast<std::size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (char c : text)
        if (c < '0' || c > '9') return {};
    return text;
}
} // namespace

std::unique_ptr<FolderLock> FolderLock::acquire(const std::filesystem::path& folder, Outcome& outcome,
                                                std::string& why) {
    const std::filesystem::path path = folder / fileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int err = errno;
        outcome = err == EACCES || err == EROFS || err == EPERM ? Outcome::ReadOnly : Outcome::Failed;
        why = "cannot make the lock file " + path.string() + ": " + std::strerror(err);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            const std::string holder = holderOf(fd);
            outcome = Outcome::InUse;
            why = "the data folder " + folder.string() + " is in use by another copy of the game" +
                  (holder.empty() ? std::string() : " (process " + holder + ")");
        } else {
            outcome = Outcome::Failed;
            why = "cannot lock " + path.string() + ": " + std::strerror(err);
        }
        ::close(fd);
        return nullptr;
    }
    // Who holds it, for the next copy's message; a full disk only costs that detail.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // nothing to do: the lock itself holds
    }
    outcome = Outcome::Locked;
    why.clear();
    return std::unique_ptr<FolderLock>(new FolderLock(folder, fd));
}

FolderLock::~FolderLock() {
    // Emptied first so a stale id is never shown; the file stays (removing it would race with
    // a copy that has just opened it).
    if (::ftruncate(fd, 0) != 0) {
        // the lock goes with the descriptor either way
    }
    ::close(fd);
}

} // namespace platform
