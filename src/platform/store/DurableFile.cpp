#include "platform/store/DurableFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::durableFile {

namespace {
std::string reason(std::string_view what, const std::filesystem::path& path, int err) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(err);
}

// Owns a descriptor so every early return closes it.
class Fd {
public:
    explicit Fd(int descriptor) : fd(descriptor) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd; }
    int release() {
        const int d = fd;
        fd = -1;
        return d;
    }

private:
    int fd;
};
} // namespace

ReadStatus readWhole(const std::filesystem::path& file, std::string& out, std::string& why) {
    out.clear();
    // The type is checked before the open: opening a FIFO for reading blocks until a writer comes,
    // and opening a device can have effects of its own. O_NONBLOCK covers a swap in between.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT) return ReadStatus::Missing;
        why = reason("cannot stat", file, errno);
        return ReadStatus::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        why = file.string() + " is not a regular file";
        return ReadStatus::Failed;
    }
    Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return ReadStatus::Missing;
        why = reason("cannot open", file, errno);
        return ReadStatus::Failed;
    }
    if (::fstat(fd.get(), &st) != 0) {
        why = reason("cannot stat", file, errno);
        return ReadStatus::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        why = file.string() + " is not a regular file";
        return ReadStatus::Failed;
    }
    if (static_cast<std::size_t>(st.st_size) > maxReadBytes) {
        why = file.string() + " is too large (" + std::to_string(st.st_size) + " bytes)";
        return ReadStatus::Failed;
    }
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = reason("cannot read", file, errno);
            return ReadStatus::Failed;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (out.size() > maxReadBytes) {
            why = file.string() + " is too large";
            return ReadStatus::Failed;
        }
    }
    return ReadStatus::Ok;
}

bool writeSynced(const std::filesystem::path& file, std::string_view data, std::string& why) {
    // Always a new file: whatever sits at the name (a leftover, a FIFO, a link) is removed first
    // rather than written through.
    ::unlink(file.c_str());
    Fd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        why = reason("cannot create", file, errno);
        return false;
    }
    auto fail = [&](std::string_view what) {
        why = reason(what, file, errno);
        ::close(fd.release());
        ::unlink(file.c_str());
        return false;
    };
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd.get(), data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write");
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0) return fail("cannot flush");
    if (::close(fd.release()) != 0) {
        why = reason("cannot close", file, errno);
        ::unlink(file.c_str());
        return false;
    }
    return true;
}

bool syncFolder(const std::filesystem::path& folder, std::string& why) {
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) {
        why = reason("cannot open folder", folder, errno);
        return false;
    }
    // Some file systems cannot sync a folder at all; the renames are then as durable as they get.
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP) {
        why = reason("cannot flush folder", folder, errno);
        return false;
    }
    return true;
}

} // namespace platform::durableFile
