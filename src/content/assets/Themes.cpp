// Colour themes, per-level colour lists, backgrounds, board textures and the shared materials.

#include <algorithm>
#include <cmath>

#include "content/assets/AssetBuilders.h"
#include "content/assets/Raster.h"

namespace content {

namespace {

using platform::Color;
using platform::Material;
using platform::RenderMode;
using platform::Vec2;

ColorTheme theme(std::string name, unsigned bg, unsigned good, unsigned bad, unsigned badHit, unsigned ui,
                 unsigned finger, unsigned hitText, bool dark) {
    ColorTheme t;
    t.name = std::move(name);
    t.background = Color::hex(bg);
    // The fog is the background moved a quarter of the way to white, or a twentieth on a dark
    // theme so that it stays dark. Sky's red of 142 becomes about 170, while Night's 44 only rises
    // to about 55.
    t.fog = lerp(Color::hex(bg), Color::white(), dark ? 0.05f : 0.25f);
    t.clear = Color::hex(bg);
    t.goodBall = Color::hex(good);
    t.badBall = Color::hex(bad);
    t.badHit = Color::hex(badHit);
    t.ui = Color::hex(ui);
    t.dragFinger = Color::hex(finger);
    t.hitText = Color::hex(hitText);
    // Panel text is the same dark ink in both cases; only text lying straight on the background
    // follows the dark flag.
    t.panelText = Color::hex(0x2B2D42);
    t.backgroundText = dark ? Color::white() : Color::hex(0x2B2D42);
    t.dark = dark;
    return t;
}

std::shared_ptr<Material> material(std::string name, RenderMode mode, Color colour,
                                   std::shared_ptr<platform::Texture> texture = nullptr) {
    auto m = std::make_shared<Material>(std::move(name), mode);
    m->setColor(colour);
    if (texture) m->setMainTexture(std::move(texture));
    return m;
}

// Rounds down, not towards zero, so negative input still lands in 0 to 1: -0.25 gives 0.75. The
// quilt print relies on it, because p.x - p.y is negative over half of the picture.
float fract(float v) { return v - std::floor(v); }

/// A soft top-to-bottom backdrop with a repeating motif.
std::shared_ptr<platform::Texture> backdrop(const std::string& name, unsigned top, unsigned bottom, int motif) {
    constexpr int W = 128, H = 256;
    Raster r(W, H, Color::white());
    const Color a = Color::hex(top), b = Color::hex(bottom);
    // y grows upwards here, so the bottom colour is at p.y = 0 and blends into the top colour. The
    // fill is opaque and has to come before the motif, which is laid over it.
    r.paint([&](Vec2 p) { return lerp(b, a, p.y / H); });
    const Color mark = Color::white().withAlpha(0.22f);
    // Motifs are faint white marks, so the same drawing works over any pair of colours.
    switch (motif) {
    case 0: // polka dots
        // One dot per 32 pixel cell, with odd rows moved half a cell sideways: x = 1, y = 1 lands
        // at (64, 48).
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 4; ++x)
                r.shape(Shape2D().circle({16.f + 32.f * static_cast<float>(x) + static_cast<float>(y % 2) * 16.f,
                                          16.f + 32.f * static_cast<float>(y)},
                                         5.f),
                        mark);
        break;
    case 1: // diagonal ribbons
        r.paint([&](Vec2 p) {
            // The cycle is 40 pixels measured along x, and the first 35% of it, 14 pixels, is
            // tinted. Adding p.y is what slants the ribbons.
            const float v = fract((p.x + p.y) / 40.f);
            return mark.withAlpha(v < 0.35f ? 0.18f : 0.f);
        });
        break;
    case 2: // soft clouds
        for (int i = 0; i < 6; ++i) {
            // The remainder scatters the clouds without random numbers, at x = 0, 53, 106, 31, 84
            // and 9, so the picture is the same on each run.
            const float cx = static_cast<float>((i * 53) % W), cy = 30.f + 40.f * static_cast<float>(i);
            r.shape(Shape2D()
                        .circle({cx, cy}, 14.f)
                        .circle({cx + 14.f, cy + 6.f}, 12.f)
                        .circle({cx - 14.f, cy + 3.f}, 10.f),
                    Color::white().withAlpha(0.3f));
        }
        break;
    case 3: // little plus signs
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 4; ++x) {
                const Vec2 c{16.f + 32.f * static_cast<float>(x), 16.f + 32.f * static_cast<float>(y) + (x % 2) * 16.f};
                r.shape(Shape2D().roundedBox(c, {6.f, 1.8f}, 1.8f).roundedBox(c, {1.8f, 6.f}, 1.8f), mark);
            }
        break;
    case 4: // waves
        r.paint([&](Vec2 p) {
            // Two whole sine periods fit the width, so the wave has the same height at the left
            // and right edges, and the 32 pixel spacing divides 256. Both are needed for the lines
            // to meet when the texture repeats.
            const float v = std::sin(p.x / W * 6.2832f * 2.f) * 6.f;
            return mark.withAlpha(fract((p.y + v) / 32.f) < 0.2f ? 0.2f : 0.f);
        });
        break;
    default: // sparkles
        for (int i = 0; i < 14; ++i) {
            // The multipliers are odd and the sides are powers of two, so none of the fourteen
            // positions coincide; the first ones are (11, 5), (48, 76) and (85, 147).
            const Vec2 c{static_cast<float>((i * 37 + 11) % W), static_cast<float>((i * 71 + 5) % H)};
            r.shape(
                Shape2D().polygon({c + Vec2(0, 7), c + Vec2(1.8f, 1.8f), c + Vec2(7, 0), c + Vec2(1.8f, -1.8f),
                                   c + Vec2(0, -7), c + Vec2(-1.8f, -1.8f), c + Vec2(-7, 0), c + Vec2(-1.8f, 1.8f)}),
                Color::white().withAlpha(0.35f));
        }
        break;
    }
    return r.texture(name, platform::TextureWrap::Repeat);
}

/// Board covers: near-white prints the board colour tints.
std::shared_ptr<platform::Texture> boardPrint(const std::string& name, int kind) {
    constexpr int N = 256;
    Raster r(N, N, Color::white());
    const Color ink{0.82f, 0.82f, 0.86f, 1.f};
    switch (kind) {
    case 0: // quilted diamonds: the everyday cover
        r.paint([&](Vec2 p) {
            // The sum and the difference give two sets of diagonals that cross into diamonds.
            // Their 32 pixel cycle goes into 256 eight times, so the quilt repeats without a
            // break; a seam takes 5% of a cycle, 1.6 pixels.
            const float u = fract((p.x + p.y) / 32.f), v = fract((p.x - p.y) / 32.f);
            const bool seam = u < 0.05f || v < 0.05f;
            return ink.withAlpha(seam ? 0.55f : 0.f);
        });
        break;
    case 1: // flowers
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const Vec2 c{32.f + 64.f * static_cast<float>(x) + (y % 2) * 32.f, 32.f + 64.f * static_cast<float>(y)};
                Shape2D flower;
                for (int k = 0; k < 5; ++k) {
                    const float a = 6.2832f * static_cast<float>(k) / 5.f;
                    // Petals of radius 7 set 9 pixels out stop 2 short of the centre; the white
                    // dot drawn afterwards covers that opening.
                    flower.circle(c + Vec2(std::cos(a), std::sin(a)) * 9.f, 7.f);
                }
                r.shape(flower, Color{0.78f, 0.8f, 0.9f, 1.f});
                r.shape(Shape2D().circle(c, 4.f), Color::white());
            }
        break;
    case 2: // candy stripes
        // Half of p.y makes the stripes lean steeply: two pixels up moves them one pixel left.
        r.paint([&](Vec2 p) { return ink.withAlpha(fract((p.x + p.y * 0.5f) / 42.f) < 0.45f ? 0.8f : 0.f); });
        break;
    case 3: // gingham
        r.paint([&](Vec2 p) {
            const bool a = fract(p.x / 32.f) < 0.5f, b = fract(p.y / 32.f) < 0.5f;
            // The two bands add their alpha: 0.8 where they cross, 0.4 where only one runs and 0
            // elsewhere, which makes the three tones of the weave.
            return Color{0.75f, 0.77f, 0.85f, (a ? 0.4f : 0.f) + (b ? 0.4f : 0.f)};
        });
        break;
    default: // hearts
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const Vec2 c{32.f + 64.f * static_cast<float>(x) + (y % 2) * 32.f, 32.f + 64.f * static_cast<float>(y)};
                Shape2D heart;
                heart.circle(c + Vec2(-6, 3), 8.f).circle(c + Vec2(6, 3), 8.f);
                heart.polygon({c + Vec2(-13.5f, 0.f), c + Vec2(13.5f, 0.f), c + Vec2(0, -15)}, 0.5f);
                r.shape(heart, Color{0.8f, 0.78f, 0.86f, 1.f});
            }
        break;
    }
    return r.texture(name, platform::TextureWrap::Repeat);
}

} // namespace

std::vector<ColorTheme> colorThemes() {
    // The six colours after the background are good ball, bad ball, bad hit, interface, drag
    // finger and hit text. They are plain numbers, so a swapped pair still compiles. The first
    // theme also supplies the starting colours of the shared materials.
    return {
        theme("Sky", 0x8ED1FC, 0xFFD23F, 0xFF5A5F, 0xFF3B6B, 0x3D7BFF, 0xFFFFFF, 0xFFFFFF, false),
        theme("Mint", 0x97E6C4, 0xFFB703, 0xE63946, 0xD62859, 0x14A06B, 0xFFFFFF, 0xFFFFFF, false),
        theme("Lilac", 0xC7B5FF, 0xFFD166, 0xEF476F, 0xFF006E, 0x7045F0, 0xFFFFFF, 0xFFFFFF, false),
        theme("Peach", 0xFFC6A5, 0x5BC0EB, 0x9B5DE5, 0xC81D77, 0xF2663A, 0xFFFFFF, 0xFFFFFF, false),
        theme("Night", 0x2C3063, 0x7CFFCB, 0xFF5E78, 0xFF2E63, 0xFFB23F, 0xFFE08A, 0xFFE08A, true),
    };
}

void buildThemes(AssetLibrary& lib) {
    // The order of the steps below counts: the materials read the first theme, the first entry of
    // the level colour lists and the cover texture, so those have to be filled before them. The
    // lists are appended to, so the function is meant to run once per library.
    lib.themes = colorThemes();
    ThemeLists& t = lib.themeLists;
    for (const ColorTheme& th : lib.themes) {
        // One entry per theme goes into each of the six lists, so the same index picks colours
        // that belong together.
        t.myBGColors.push_back(th.background);
        t.goodBallColors.push_back(th.goodBall);
        t.badBallColors.push_back(th.badBall);
        t.myBadHitColors.push_back(th.badHit);
        t.UIColors.push_back(th.ui);
        t.dragFingerColors.push_back(th.dragFinger);
    }

    // Lengths 12, 10 and 9 so the three lists line up differently level after level.
    for (unsigned c : {0xFF6B6Bu, 0x4D96FFu, 0xFFD93Du, 0x6BCB77u, 0xB983FFu, 0xFF9F45u, 0x2EC4B6u, 0xF15BB5u,
                       0x00BBF9u, 0xFEE440u, 0x9B5DE5u, 0x57CC99u})
        lib.levels.clothesColor.push_back(Color::hex(c));
    for (unsigned c :
         {0x5E60CEu, 0xF94144u, 0x2A9D8Fu, 0xF8961Eu, 0x4361EEu, 0xE76F51u, 0x06D6A0u, 0xEF476Fu, 0x118AB2u, 0x8338ECu})
        lib.levels.ironColors.push_back(Color::hex(c));
    // Light pastels: the cover reads as coloured fabric and the garments stand out on it.
    for (unsigned c :
         {0xFFE0EAu, 0xD6ECFFu, 0xDDF5D3u, 0xFFEDB8u, 0xE8DAFFu, 0xFFDCC8u, 0xCFF3EBu, 0xF5E4D3u, 0xE1E6F7u})
        lib.levels.ironBoardColors.push_back(Color::hex(c));
    // Paired by index with the bottoms. The loop's i also picks the motif, so the six backdrops
    // show six different ones, the last through the default branch.
    const unsigned tops[] = {0xFFE3EC, 0xE0F4FF, 0xFFF4D6, 0xE6FFF1, 0xEFE6FF, 0xFFEBDD};
    const unsigned bottoms[] = {0xFFB8CF, 0x9FD8FF, 0xFFD98A, 0xA6EBC9, 0xC9B3FF, 0xFFC29E};
    for (int i = 0; i < 6; ++i)
        lib.levels.BGMatls.push_back(material("Backdrop" + std::to_string(i), RenderMode::Unlit, Color::white(),
                                              backdrop("backdrop" + std::to_string(i), tops[i], bottoms[i], i)));
    // Starts at 1 because print 0 is the everyday cover, made just below. The list is therefore
    // one behind the names: boardSpecial1 is at index 0.
    for (int i = 1; i <= 4; ++i)
        lib.levels.IroningBoardSpecialTextures.push_back(boardPrint("boardSpecial" + std::to_string(i), i));
    lib.board.coverTexture = boardPrint("boardCover", 0);

    // A reference into lib.themes, so that vector must not be refilled or grown while the
    // materials are being made. It has a first element because colorThemes returns five.
    const ColorTheme& t0 = lib.themes.front();
    SharedMaterials& m = lib.materials;
    // Separate objects that merely start with the same colour, so recolouring the whole ball does
    // not touch its shatter pieces.
    m.goodBallBase = material("goodBallBase", RenderMode::Opaque, t0.goodBall);
    m.goodBallShatter = material("goodBallShatter", RenderMode::Opaque, t0.goodBall);
    m.badBallBase = material("badBallBase", RenderMode::Opaque, t0.badBall);
    m.badBallShatter = material("badBallShatter", RenderMode::Opaque, t0.badBall);
    m.badHitMatl = material("badHitMatl", RenderMode::Unlit, t0.badHit);
    m.hitPSMatl = material("hitPSMatl", RenderMode::Transparent, Color::white().withAlpha(0.9f));
    // Scorched: a burnt charcoal iron and an ashen board read as dead at a glance on any theme.
    m.deadMatl = material("deadMatl", RenderMode::Opaque, Color::hex(0x2E2B2F));
    m.deadMatlFloor = material("deadMatlFloor", RenderMode::Opaque, Color::hex(0x4F4A4E));
    // Both iron materials begin with the first iron colour, yet remain two objects that can be
    // coloured apart.
    m.ironMatl1 = material("ironMatl1", RenderMode::Opaque, lib.levels.ironColors.front());
    m.ironMatl2 = material("ironMatl2", RenderMode::Opaque, lib.levels.ironColors.front());
    m.ironMetal = material("ironMetal", RenderMode::Opaque, Color::hex(0xDDE3EA));
    m.ironHandle = material("ironHandle", RenderMode::Opaque, Color::hex(0x3A3F58));
    m.shirtClosetColor = material("shirtClosetColor", RenderMode::Cloth, lib.levels.clothesColor.front());
    // The cover texture is handed over here, so it must have been drawn by now; made earlier, the
    // board would get a null texture and stay plain.
    m.board = material("board", RenderMode::Opaque, lib.levels.ironBoardColors.front(), lib.board.coverTexture);
    m.boardLegs = material("boardLegs", RenderMode::Opaque, Color::hex(0xC9CED8));
    m.background = material("background", RenderMode::Unlit, t0.background);
    m.closet = material("closet", RenderMode::Opaque, Color::hex(0xF4E3C8));
    m.closetInside = material("closetInside", RenderMode::Opaque, Color::hex(0xD9BE98));
    m.closetStacks = material("closetStacks", RenderMode::Opaque, Color::white());
    m.plusOne = material("plusOne", RenderMode::Unlit, Color::hex(0xFFD23F));
    m.logo = material("logo", RenderMode::Transparent, Color::white());
    // A soft oval: dark in the middle, fading out over its outer half, so the pointed nose of
    // an iron never shows a square corner of shadow.
    Raster blob(64, 64);
    blob.paint([](platform::Vec2 q) {
        // Maps the 64 pixels to -1 to 1, so r is 0 in the middle, 1 where the circle touches the
        // sides and more than 1 in the corners, which the clamp turns fully clear.
        const float r = glm::length(q / 32.f - platform::Vec2(1.f));
        const float a = std::clamp((1.f - r) / 0.55f, 0.f, 1.f);
        // Smoothstep eases both ends of the fade. Up to r = 0.45 the alpha is full; at r = 0.725,
        // a is 0.5 and 0.25 * (3 - 1) keeps it at 0.5.
        return Color::white().withAlpha(a * a * (3.f - 2.f * a));
    });
    m.shadow =
        material("shadow", RenderMode::UnlitTransparent, Color::black().withAlpha(0.3f), blob.texture("ironShadow"));
}

} // namespace content
