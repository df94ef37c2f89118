#pragma once
// Small helpers shared by the test programs (header only).

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/engine/Engine.h"

namespace testsupport {

/// A fresh, empty folder for one test, under WF_TEST_TMP (set by CTest) or the system temp.
inline std::filesystem::path freshFolder(const std::string& name) {
    static std::atomic<int> counter{0};
    const char* root = std::getenv("WF_TEST_TMP");
    std::filesystem::path base =
        root ? std::filesystem::path(root) : std::filesystem::temp_directory_path() / "wf-tests";
    std::filesystem::path dir = base / (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

/// Engine settings for tests: quiet log, fixed seed, a private data folder.
inline platform::EngineSettings quietSettings(std::uint32_t seed = 1) {
    platform::EngineSettings s;
    s.seed = seed;
    s.echoLog = false;
    s.dataFolder = freshFolder("engine");
    return s;
}

} // namespace testsupport
