#pragma once
// The real game content for the integration tests: one asset library per test process (as in
// the game), and a runtime with the game scenes registered and booted into "main".

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "backends/headless/HeadlessRuntime.h"
#include "content/GameScenes.h"
#include "content/assets/AssetLibrary.h"
#include "support/TestSupport.h"

namespace autoplaytest {

inline std::shared_ptr<const content::AssetLibrary> sharedAssets() {
    static const std::shared_ptr<const content::AssetLibrary> library = content::buildAssetLibrary();
    return library;
}

inline platform::EngineSettings settingsIn(const std::filesystem::path& folder, std::uint32_t seed) {
    platform::EngineSettings s = testsupport::quietSettings(seed);
    s.dataFolder = folder;
    return s;
}

/// Steps until the game scene "main" has loaded and started; false after 5 simulated seconds.
inline bool bootIntoMain(platform::HeadlessRuntime& rt) {
    return rt.runUntil([&] { return rt.engine().scenes().loadedSceneName() == content::mainSceneName; }, 5.f) &&
           (rt.step(2), true);
}

} // namespace autoplaytest
