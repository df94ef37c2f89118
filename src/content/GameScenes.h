#pragma once
// GameScenes: the one entry point that puts the game into an engine. Every front end (the
// headless runner and autoplay, the desktop window) calls `registerGameScenes` once after
// making its Engine: it registers the boot scene and the game scene "main" and loads the boot
// scene, whose `loader` then loads "main" by itself. The asset library is built once per
// process by the caller and shared by every scene load. Main thread only.

#include <memory>

namespace platform {
class Engine;
}

namespace content {

struct AssetLibrary;

/// The scene the process starts in (its `loader` survives every later load).
inline constexpr const char* bootSceneName = "boot";
/// The game scene: every level, retry and next level is a fresh load of it.
inline constexpr const char* mainSceneName = "main";

/// Registers the boot scene and "main" on `engine` and loads the boot scene (the load happens
/// at the end of the next frame). `assets` must not be null; the scenes keep it alive.
void registerGameScenes(platform::Engine& engine, std::shared_ptr<const AssetLibrary> assets);

} // namespace content
