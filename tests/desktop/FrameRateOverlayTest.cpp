// --show-fps through the whole launcher: the command line, the overlay it builds, and the
// figure drawn on an offscreen screenshot, compared with the same run without it.
#include "DesktopFixture.h"

#include <sstream>

#include "FrameRateOverlay.h"
#include "Launcher.h"

namespace desktoptest {
namespace {

std::optional<PixelImage> shoot(const std::string& name, bool showFps) {
    useOffscreenVideo();
    const auto folder = testsupport::freshFolder(name);
    const std::string file = (folder / "frame.png").string();
    std::vector<std::string> args{"--screenshot", file, "--frames",   "40",
                                  "--seed",       "1",  "--data-dir", (folder / "save").string()};
    if (showFps) args.push_back("--show-fps");
    std::ostringstream out, err;
    EXPECT_EQ(launcher::launch(args, out, err), 0) << err.str();
    std::string error;
    auto image = PngFile::read(file, &error);
    EXPECT_TRUE(image) << error;
    return image;
}

TEST(FrameRateOverlay, SaysTheFrameTimeInMillisecondsAndFramesASecond) {
    const struct {
        double ms;
        const char* says;
    } cases[] = {{16.6667, "16.7 ms  60 fps"}, {40.0, "40.0 ms  25 fps"}, {0.0, "-- ms"}, {-3.0, "-- ms"}};
    for (const auto& c : cases) EXPECT_EQ(launcher::FrameRateOverlay::describe(c.ms), c.says) << c.ms;
}

TEST(FrameRateOverlay, ShowFpsDrawsTheFigureInTheBottomLeftCornerOfAScreenshot) {
    const auto plain = shoot("fps-off", false);
    const auto shown = shoot("fps-on", true);
    ASSERT_TRUE(plain && shown);
    ASSERT_EQ(shown->width, 540);
    // The plate: 330 x 64 reference units 16 in from the corner, half a pixel a unit here.
    const int x0 = 10, y0 = 10, x1 = 170, y1 = 38;
    const WhiteArea words = whiteArea(*shown, x0, y0, x1, y1);
    const auto lum = [](const Color& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; };
    const double darkPlate = lum(meanColor(*shown, x0, y0, x1, y1));
    const double scene = lum(meanColor(*plain, x0, y0, x1, y1));
    if (words.share < 0.04 || darkPlate > scene) {
        keepForInspection(*plain, "fps-off");
        keepForInspection(*shown, "fps-on");
    }
    EXPECT_GT(words.share, 0.04) << "white letters on the plate";
    EXPECT_LT(words.fill, 0.8) << "letters, not a solid block";
    EXPECT_LT(darkPlate, scene) << "the plate darkens what is under it";
    // Nothing else changes: the middle of the picture is the same game frame.
    const double middle = lum(meanColor(*shown, 200, 400, 340, 560)) - lum(meanColor(*plain, 200, 400, 340, 560));
    EXPECT_NEAR(middle, 0.0, 0.02);
}

} // namespace
} // namespace desktoptest
