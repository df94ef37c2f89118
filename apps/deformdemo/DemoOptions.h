#pragma once
// DemoOptions: the deform demo's command line, parsed without side effects so it can be tested.

#include <cstdint>
#include <string>
#include <vector>

namespace deformdemo {

/// The scanned model the demo shows when no other is named (Debian's glmark2-data ships it).
inline constexpr const char* defaultModelFile = "/usr/share/glmark2/models/bunny.obj";

struct DemoOptions {
    bool help = false;
    /// No window: fire `shots` scripted shots, print what each mesh took, exit.
    bool headless = false;
    int shots = 12;
    std::uint32_t seed = 1;
    /// Non-empty: draw `frames` frames offscreen with a scripted volley, write the last as a PNG.
    std::string screenshot;
    int frames = 150;
    std::string model = defaultModelFile;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
};

struct DemoParse {
    DemoOptions options;
    std::string error; // empty when the command line was good
};

DemoParse parseDemoOptions(const std::vector<std::string>& args);
std::string demoUsage();

} // namespace deformdemo
