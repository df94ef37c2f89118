#pragma once
// HeadlessFallback: what runs when a window was asked for but no display can be opened. The
// game plays a level by itself in the terminal, and that demonstration must never touch the
// player's save (their first real game would start further on): it keeps its data in a
// scratch folder, removed afterwards, unless a data folder was named on the command line.

#include <filesystem>
#include <string>

#include "LaunchOptions.h"

namespace launcher {

/// A fresh, private folder under the system temp directory, removed with everything in it
/// when the object goes. `path()` is empty when none could be made (`error()` says why).
class ScratchDataFolder {
public:
    ScratchDataFolder();
    ~ScratchDataFolder();
    ScratchDataFolder(const ScratchDataFolder&) = delete;
    ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }
    const std::string& error() const { return why; }

private:
    std::filesystem::path folder;
    std::string why;
};

/// The options of the fallback run: headless, playing by itself, in `scratch` unless the
/// player named a data folder (then theirs is used, as asked).
LaunchOptions headlessFallback(const LaunchOptions& asked, const std::filesystem::path& scratch);

} // namespace launcher
