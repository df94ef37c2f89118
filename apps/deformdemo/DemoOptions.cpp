/*
 * Turns the argument list into a DemoOptions value or an error text, and builds the help text. One
 * pass goes left to right, with options that take a value consuming the next argument too. The
 * first bad argument ends the pass, so options read before it are already set and the caller has
 * to look at the error first. Repeated options overwrite each other, the last one winning.
 */
#include "DemoOptions.h"

#include <charconv>

namespace deformdemo {

namespace {

bool number(const std::string& text, long long lo, long long hi, long long& out) {
    // The whole text has to be one decimal number: "12x", "+5", " 5" and an empty string all fail,
    // and a number too large for long long fails through ec. On a false return out may still hold
    // a parsed number outside lo to hi.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= lo && out <= hi;
}

} // namespace

std::string demoUsage() {
    // Only the model path comes from its constant. The other defaults are written out here and
    // repeat the initialisers in DemoOptions, so change both together.
    return "usage: wrinklefree-deform-demo [options]\n"
           "A room of deformable meshes to shoot at: WASD walk, the mouse looks, the left button fires,\n"
           "the wheel sets the shot power, C shows one chunk of the last mesh hit ([ and ] pick another),\n"
           "Escape frees or locks the cursor.\n"
           "\n"
           "  --help              this text\n"
           "  --headless          no window: fire scripted shots, print per mesh the vertices moved and\n"
           "                      the largest dent, and exit\n"
           "  --shots N           shots fired by --headless (default 12)\n"
           "  --seed S            where the scripted shots aim (default 1)\n"
           "  --screenshot FILE   draw offscreen with a scripted volley and write the last frame as a PNG\n"
           "  --frames N          frames drawn for --screenshot (default 150)\n"
           "  --model FILE        the scanned model on the fourth stand, OBJ, OFF or PLY\n"
           "                      (default " +
           std::string(defaultModelFile) +
           ")\n"
           "  --window WxH        window size (default 1280x720)\n"
           "  --fullscreen        start in full screen (F11 toggles)\n";
}

DemoParse parseDemoOptions(const std::vector<std::string>& args) {
    DemoParse r;
    DemoOptions& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances i past the value, so the loop does not read it as an option. The next argument
        // is taken whatever it looks like: "--model --headless" names a model called "--headless".
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--shots") {
            if (!value(v)) return r;
            if (!number(v, 0, 100000, n)) return r.error = "--shots takes a count from 0 to 100000", r;
            o.shots = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!value(v)) return r;
            if (!number(v, 0, UINT32_MAX, n)) return r.error = "--seed takes a number from 0 to 4294967295", r;
            o.seed = static_cast<std::uint32_t>(n);
        } else if (a == "--frames") {
            if (!value(v)) return r;
            if (!number(v, 1, 1000000, n)) return r.error = "--frames takes a count from 1 to 1000000", r;
            o.frames = static_cast<int>(n);
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return r;
            if (o.screenshot.empty()) return r.error = "--screenshot needs a file name", r;
        } else if (a == "--model") {
            if (!value(o.model)) return r;
        } else if (a == "--window") {
            if (!value(v)) return r;
            // Splits at the first x: "1280x720" gives "1280" and "720". In "1280x720x2" the second
            // part is "720x2", which number() refuses.
            const std::size_t x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !number(v.substr(0, x), 64, 16384, w) ||
                !number(v.substr(x + 1), 64, 16384, h))
                return r.error = "--window takes WIDTHxHEIGHT, e.g. 1280x720", r;
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
        } else {
            r.error = "unknown option '" + a + "' (try --help)";
            return r;
        }
    }
    // Checked after the loop because the two options can come in either order.
    if (o.headless && !o.screenshot.empty()) r.error = "--headless and --screenshot do not go together";
    return r;
}

} // namespace deformdemo
