// Real input: a virtual X server, a real window, and xdotool pressing, dragging and releasing
// on it. What arrives must be the engine's pointer, in pixels from the bottom-left.
#include "DesktopFixture.h"
#include "support/VirtualDisplay.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>
#include <vector>

namespace desktoptest {
namespace {

using testsupport::spawn;
using testsupport::VirtualDisplay;

/// Logs the pointer going down and up, and drags its object along with the pointer.
struct DragProbe : Component {
    Vec2 last{0.f};
    void update() override {
        Input& in = engine().input();
        if (in.pointerWentDown()) {
            engine().log().info("PointerDown");
            last = in.pointerPosition();
        }
        if (in.pointerHeld()) {
            const Vec2 moved = in.pointerPosition() - last;
            last = in.pointerPosition();
            transform().translate(Vec3(moved.x, moved.y, 0.f) * 0.01f);
        }
        if (in.pointerWentUp()) engine().log().info("PointerUp");
    }
};

TEST(RealInput, XdotoolDragMovesTheObjectAndLogsPressAndRelease) {
    VirtualDisplay x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start (package xvfb)";
    ::setenv("DISPLAY", x.display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    pinGlDrivers();

    DesktopSettings settings = offscreenSettings();
    settings.hidden = false;
    settings.requireDisplay = true;
    std::string error;
    auto rt = DesktopRuntime::open(testsupport::quietSettings(), settings, error);
    ASSERT_TRUE(rt) << error;
    EXPECT_EQ(rt->videoDriver(), "x11");
    ScopedLogCapture log(rt->engine().log());
    DragProbe* probe = nullptr;
    {
        Scene::Build build(rt->engine().scene());
        probe = &rt->engine().scene().createObject("iron").addComponent<DragProbe>();
    }
    rt->step(5);

    int wx = 0, wy = 0, ww = 0, wh = 0;
    rt->windowGeometry(wx, wy, ww, wh);
    auto at = [&](int dx, int dy) {
        return std::vector<std::string>{std::to_string(wx + dx), std::to_string(wy + dy)};
    };
    const auto a = at(ww / 2, wh / 2), b = at(ww / 2 + 100, wh / 2 - 50), c = at(ww / 2 + 200, wh / 2 - 100);
    // Drag right and up the screen (X's y grows downwards, the engine's upwards). The pauses
    // keep each step in a frame of its own; --sync would wait on a pointer the window grabs.
    const pid_t tool = spawn({"xdotool", "mousemove", a[0],        a[1],  "sleep",   "0.3",   "mousedown", "1",
                              "sleep",   "0.3",       "mousemove", b[0],  b[1],      "sleep", "0.3",       "mousemove",
                              c[0],      c[1],        "sleep",     "0.3", "mouseup", "1"});
    ASSERT_GT(tool, 0) << "xdotool did not start (package xdotool)";
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (::waitpid(tool, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) {
        rt->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool failed";
    for (int i = 0; i < 30; ++i) {
        rt->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    EXPECT_EQ(log.count("PointerDown"), 1);
    EXPECT_EQ(log.count("PointerUp"), 1);
    const Vec3 moved = probe->transform().position();
    EXPECT_NEAR(moved.x, 2.f, 0.3f) << "200 px right is 2 units";
    EXPECT_NEAR(moved.y, 1.f, 0.3f) << "100 px up the screen is 1 unit up";
}

} // namespace
} // namespace desktoptest
