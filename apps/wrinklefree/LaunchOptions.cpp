/*
 * Turns the command line into a LaunchOptions in one pass from left to right, touching nothing
 * outside the result. Flags set a field; options with a value take the next argument through the
 * value lambda and check it with parseNumber, parseFraction or a test for emptiness. The first bad
 * argument ends the pass with a message in error, and the options filled so far are then not meant
 * to be used. Rules about combinations run after the loop, because options may come in any order.
 * A repeated option simply overwrites its earlier value.
 */
#include "LaunchOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace launcher {

namespace {

// Accepts text only when the whole of it is a number in min to max, and leaves out unchanged
// otherwise. from_chars skips no spaces and takes no plus sign, so " 5" and "+5" fail; "12abc"
// stops at the a, short of end, and fails too. Empty text and values too large for T come back as
// an error code. T is deduced from out, min and max together, so all three must have the same
// type.
template <class T>
bool parseNumber(const std::string& text, T& out, T min, T max) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < min || value > max) return false;
    out = value;
    return true;
}

// A decimal fraction such as 0.75 (strtof: the browser build's C++ library parses no floats
// with from_chars).
bool parseFraction(const std::string& text, float& out, float min, float max) {
    // strtof would skip leading spaces by itself, so they are refused here to match parseNumber.
    if (text.empty() || text.size() > 16 || std::isspace(static_cast<unsigned char>(text.front()))) return false;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // strtof also reads words such as nan and inf. NaN is neither below min nor above max, so the
    // range test alone would let it through; isfinite stops it.
    if (end != text.c_str() + text.size() || !std::isfinite(value) || value < min || value > max) return false;
    out = value;
    return true;
}

} // namespace

// The defaults and limits in this text are typed by hand: 540x960 repeats LaunchOptions, 60
// repeats runHeadless, and 0.5 to 1 repeats the parser. A change in one place has to be made in
// both.
std::string launchUsage() {
    return "usage: wrinklefree [options]\n"
           "  --headless          run without a window (virtual clock, no sound card)\n"
           "  --autoplay          play by itself through pointer input, in the window or with\n"
           "                      --headless: one line per level, then \"completed N levels\", and exit\n"
           "  --autoplay-reckless like --autoplay, but the first attempt at every level with an\n"
           "                      obstacle runs into it (the game over and retry, played through)\n"
           "  --autoplay-shop     the autoplay spends its coins in the store, by pressing its buttons\n"
           "  --autoplay-settings the autoplay opens the settings once and closes them again\n"
           "  --levels N          levels the autoplay plays (default 1)\n"
           "  --level N           start at level N (sets the saved level before the game boots)\n"
           "  --seed S            fix every random draw of the engine\n"
           "  --frames N          frames to run when not autoplaying (headless), or to draw before\n"
           "                      a screenshot (default 60)\n"
           "  --window WxH        window size in pixels (default 540x960)\n"
           "  --fullscreen        start in full screen (F11 toggles it)\n"
           "  --screenshot FILE   draw --frames frames offscreen, write the last one as a PNG, exit\n"
           "                      (combines with --autoplay; needs no display)\n"
           "  --safe-insets T,B   keep T pixels at the top and B at the bottom clear, as a phone's\n"
           "                      notch and home bar do (to see the layout for one)\n"
           "  --show-fps          draw the frame time (ms and fps) in the bottom-left corner, in the\n"
           "                      window and on --screenshot pictures\n"
           "  --frame-times FILE  write each window frame's interval (ms) and part of the game to FILE\n"
           "  --scene-scale S     draw the 3D scene at S (0.5 to 1) of the window's width and height,\n"
           "                      scaled up, the UI at full size (default: in a window on a software\n"
           "                      renderer it follows the frame time; otherwise 1)\n"
           "  --data-dir DIR      keep the save data in DIR instead of the XDG data folder\n"
           "  --verbose           show every log line on the terminal, not only warnings and errors\n"
           "                      (the window's log file, wrinklefree.log in the data folder, has them all)\n"
           "  --print-store       print every stored key as key=value, sorted, and exit; only\n"
           "                      reads, and exits with 1 when the store is damaged\n"
           "  --help              show this text\n";
}

ParseResult parseLaunchOptions(const std::vector<std::string>& args) {
    ParseResult result;
    LaunchOptions& o = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Fetches the argument after the option and moves i onto it, so the loop's own ++i steps
        // past both. The argument is taken as it is, even when it looks like an option: --levels
        // --headless fails with --headless as the bad number. a stays bound to the option's name,
        // which the message needs.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                result.error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--autoplay-reckless") {
            // Unlike the shop and settings flags, this one switches the autoplay on itself, so it
            // passes the last check below without --autoplay.
            o.autoplay = true;
            o.reckless = true;
        } else if (a == "--autoplay-shop") {
            o.autoplayShop = true;
        } else if (a == "--autoplay-settings") {
            o.autoplaySettings = true;
        } else if (a == "--verbose" || a == "-v") {
            o.verbose = true;
        } else if (a == "--print-store") {
            o.printStore = true;
        } else if (a == "--levels") {
            const std::string* v = value("a number of levels");
            if (!v) return result;
            if (!parseNumber(*v, o.levels, 1, 1000000)) {
                result.error = "--levels takes a whole number from 1 up, not '" + *v + "'";
                return result;
            }
        } else if (a == "--level") {
            const std::string* v = value("a level number");
            if (!v) return result;
            // parseNumber cannot write into an optional, so the number goes through a local;
            // startLevel stays empty unless the option was given, which leaves the saved level
            // alone.
            int level = 0;
            if (!parseNumber(*v, level, 1, std::numeric_limits<int>::max())) {
                result.error = "--level takes a whole number from 1 up, not '" + *v + "'";
                return result;
            }
            o.startLevel = level;
        } else if (a == "--frames") {
            const std::string* v = value("a number of frames");
            if (!v) return result;
            // The minimum of 1 keeps 0 free to mean that no count was given.
            if (!parseNumber(*v, o.frames, 1, std::numeric_limits<int>::max())) {
                result.error = "--frames takes a whole number from 1 up, not '" + *v + "'";
                return result;
            }
        } else if (a == "--seed") {
            const std::string* v = value("a seed");
            if (!v) return result;
            // Zero is a valid seed, so only the optional can tell a given seed from none. The
            // limits below are spelled as uint32_t to agree with seed, and a minus sign is refused
            // for an unsigned type.
            std::uint32_t seed = 0;
            if (!parseNumber(*v, seed, std::uint32_t{0}, std::numeric_limits<std::uint32_t>::max())) {
                result.error = "--seed takes a whole number from 0 to 4294967295, not '" + *v + "'";
                return result;
            }
            o.seed = seed;
        } else if (a == "--safe-insets") {
            const std::string* v = value("TOP,BOTTOM in pixels, such as 90,40");
            if (!v) return result;
            // For "90,40" the comma is at 2, giving 90 and 40. In "90," the second part is empty,
            // and in "90,40,5" it is "40,5"; both are refused.
            const std::size_t comma = v->find(',');
            int top = 0, bottom = 0;
            if (comma == std::string::npos || !parseNumber(v->substr(0, comma), top, 0, 16384) ||
                !parseNumber(v->substr(comma + 1), bottom, 0, 16384)) {
                result.error = "--safe-insets takes TOP,BOTTOM, each 0 to 16384 pixels, not '" + *v + "'";
                return result;
            }
            o.safeInsetTop = top;
            o.safeInsetBottom = bottom;
        } else if (a == "--show-fps") {
            o.showFps = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--window") {
            const std::string* v = value("a size such as 540x960");
            if (!v) return result;
            const std::size_t x = v->find('x');
            // 540x960 splits at index 3 into 540 and 960. The width is stored before the height is
            // checked, so 540x9 has set windowWidth by the time it fails.
            if (x == std::string::npos || !parseNumber(v->substr(0, x), o.windowWidth, 64, 16384) ||
                !parseNumber(v->substr(x + 1), o.windowHeight, 64, 16384)) {
                result.error = "--window takes WIDTHxHEIGHT, each 64 to 16384 pixels, not '" + *v + "'";
                return result;
            }
            o.windowSizeGiven = true;
        } else if (a == "--screenshot") {
            const std::string* v = value("a PNG file name");
            if (!v) return result;
            if (v->empty()) {
                result.error = "--screenshot needs a file name, not an empty one";
                return result;
            }
            o.screenshot = *v;
        } else if (a == "--frame-times") {
            const std::string* v = value("a file name");
            if (!v) return result;
            if (v->empty()) {
                result.error = "--frame-times needs a file name, not an empty one";
                return result;
            }
            o.frameTimes = *v;
        } else if (a == "--scene-scale") {
            const std::string* v = value("a share of the window's size, 0.5 to 1");
            if (!v) return result;
            float scale = 1.f;
            if (!parseFraction(*v, scale, 0.5f, 1.f)) {
                result.error = "--scene-scale takes a number from 0.5 to 1, not '" + *v + "'";
                return result;
            }
            o.sceneScale = scale;
        } else if (a == "--data-dir") {
            const std::string* v = value("a folder");
            if (!v) return result;
            if (v->empty()) {
                result.error = "--data-dir needs a folder, not an empty name";
                return result;
            }
            o.dataDir = *v;
        } else {
            result.error = "unknown option '" + a + "'";
            return result;
        }
    }
    // Each check writes the same error, so when several fail the last one is reported: --headless
    // with both --screenshot and --show-fps names --show-fps.
    if (o.headless && !o.screenshot.empty()) result.error = "--screenshot draws the game, so it cannot be --headless";
    if (o.headless && o.showFps) result.error = "--show-fps draws on the screen, so it cannot be --headless";
    if ((o.autoplayShop || o.autoplaySettings) && !o.autoplay)
        result.error = std::string(o.autoplayShop ? "--autoplay-shop" : "--autoplay-settings") +
                       " tells the autoplay what to do, so it needs --autoplay";
    return result;
}

} // namespace launcher
