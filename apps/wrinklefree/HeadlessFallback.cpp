/*
 * Makes a uniquely named temporary folder tied to its object's lifetime, and derives from the
 * player's options those of a self-playing run that can save there.
 */
#include "HeadlessFallback.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace launcher {

ScratchDataFolder::ScratchDataFolder() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        why = "no temporary folder is available (" + ec.message() + ")";
        return;
    }
    std::string name = (base / "wrinklefree-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) {
        why = "no temporary folder could be made in " + base.string() + " (" + std::strerror(errno) + ")";
        return;
    }
    folder = buffer.data();
}

ScratchDataFolder::~ScratchDataFolder() {
    if (folder.empty()) return;
    // The error-code overload reports failure without a filesystem exception, which a destructor
    // must not let out.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

LaunchOptions headlessFallback(const LaunchOptions& asked, const std::filesystem::path& scratch) {
    LaunchOptions o = asked;
    o.headless = true;
    o.autoplay = true;
    if (o.dataDir.empty()) o.dataDir = scratch.string();
    return o;
}

} // namespace launcher
