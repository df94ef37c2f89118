// The demo in a real window on a virtual X server: xdotool clicks in it, and a shot is fired.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <thread>

#include "DemoFixture.h"
#include "backends/desktop/DesktopRuntime.h"
#include "support/VirtualDisplay.h"

namespace demotest {
namespace {

using testsupport::spawn;
using testsupport::VirtualDisplay;

// Two processes take part: xdotool moves the pointer and presses the button through the X server,
// while this thread keeps stepping the runtime so the window can receive the input. The scene's
// count of Bullet objects, zero before the press and one after, is what shows that the click
// fired.
TEST(DemoWindow, AnXdotoolClickFiresAShot) {
    VirtualDisplay x("1024x768x24");
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start (package xvfb)";
    ::setenv("DISPLAY", x.display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // Kept loaded past SDL's quit, so LeakSanitizer can name what the drivers keep.
    for (const char* lib : {"libEGL.so.1", "libGLX.so.0", "libGLX_mesa.so.0", "libGLdispatch.so.0",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        ::dlopen(lib, RTLD_LAZY | RTLD_NODELETE);

    platform::DesktopSettings settings;
    settings.width = 640;
    settings.height = 360;
    settings.vsync = false;
    settings.sound = false;
    settings.requireDisplay = true;
    std::string error;
    auto rt = platform::DesktopRuntime::open(testsupport::quietSettings(), settings, error);
    ASSERT_TRUE(rt) << error;
    std::ostringstream errors;
    DemoScene scene = buildDemoScene(rt->engine(), DemoOptions{}, errors);
    rt->step();
    for (DemoTarget& t : scene.targets) t.deformer->finishPendingDeformations();
    rt->step(10);
    // Counts the bullets in the scene at the moment of the call, not the shots ever fired, so a
    // bullet must still exist when the last check runs.
    const auto shots = [&] { return rt->engine().scene().findComponents<game::Bullet>().size(); };
    ASSERT_EQ(shots(), 0u);

    int wx = 0, wy = 0, ww = 0, wh = 0;
    rt->windowGeometry(wx, wy, ww, wh);
    // Aims at the window's centre in screen coordinates: a 640x360 window at (100, 50) gives (420,
    // 230). The 0.3 s sleeps let frames run between the move, the press and the release.
    const pid_t tool = spawn({"xdotool", "mousemove", std::to_string(wx + ww / 2), std::to_string(wy + wh / 2), "sleep",
                              "0.3", "mousedown", "1", "sleep", "0.3", "mouseup", "1"});
    ASSERT_GT(tool, 0) << "xdotool did not start (package xdotool)";
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // WNOHANG makes waitpid return 0 at once while the tool runs, so frames go on between polls; a
    // blocking wait would stop them until the tool had exited.
    while (::waitpid(tool, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) {
        rt->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool failed";
    rt->step(3);
    EXPECT_EQ(shots(), 1u) << "one press, one shot";
}

} // namespace
} // namespace demotest
