// UI sprites, drawn anti-aliased. Tintable ones are white; coins, gems, stars and the check
// mark carry their own colours.

#include <algorithm>
#include <cmath>

#include "content/assets/AssetBuilders.h"
#include "content/assets/Raster.h"

namespace content {

namespace {

using platform::Color;
using platform::Vec2;
using Op = Shape2D::Op;

const Color white = Color::white();
const Color rim = Color{0.82f, 0.84f, 0.9f, 1.f};

Shape2D pill(Vec2 centre, Vec2 half) {
    Shape2D s;
    s.roundedBox(centre, half, std::min(half.x, half.y));
    return s;
}

Shape2D disc(Vec2 centre, float r) {
    Shape2D s;
    s.circle(centre, r);
    return s;
}

Shape2D ringShape(Vec2 centre, float outer, float inner) {
    Shape2D s;
    s.circle(centre, outer).circle(centre, inner, Op::Subtract);
    return s;
}

Shape2D starShape(Vec2 c, float outer, float inner, float round) {
    std::vector<Vec2> pts;
    for (int k = 0; k < 10; ++k) {
        const float a = 1.5708f + 3.14159265f * static_cast<float>(k) / 5.f;
        const float r = k % 2 == 0 ? outer : inner;
        pts.emplace_back(c.x + std::cos(a) * r, c.y + std::sin(a) * r);
    }
    Shape2D s;
    s.polygon(pts, round);
    return s;
}

Shape2D check(Vec2 c, float size, float thickness) {
    Shape2D s;
    s.capsule(c + Vec2(-0.45f, 0.02f) * size, c + Vec2(-0.12f, -0.3f) * size, thickness);
    s.capsule(c + Vec2(-0.12f, -0.3f) * size, c + Vec2(0.48f, 0.32f) * size, thickness);
    return s;
}

std::shared_ptr<platform::Sprite> panel() {
    Raster out(128, 128);
    Shape2D s;
    s.roundedBox({64, 64}, {62, 62}, 30.f);
    out.shape(s, white);
    return out.sprite("uiPanel");
}

std::shared_ptr<platform::Sprite> button() {
    Raster r(256, 104);
    r.shape(pill({128, 48}, {124, 44}), Color{0.78f, 0.78f, 0.82f, 1.f}); // the lip
    r.shape(pill({128, 56}, {124, 44}), white);
    r.shape(pill({128, 78}, {108, 12}), white.withAlpha(0.35f));
    return r.sprite("uiButton");
}

std::shared_ptr<platform::Sprite> roundButton() {
    Raster r(128, 136);
    r.shape(disc({64, 60}, 58), Color{0.78f, 0.78f, 0.82f, 1.f});
    r.shape(disc({64, 70}, 58), white);
    return r.sprite("uiRoundButton");
}

std::shared_ptr<platform::Sprite> bar(bool fill) {
    Raster r(256, 40);
    r.shape(pill({128, 20}, {126, 18}), fill ? white : Color{0.93f, 0.94f, 0.97f, 1.f});
    if (fill)
        r.shape(pill({128, 27}, {116, 5}), white.withAlpha(0.45f));
    else
        r.outline(pill({128, 20}, {124, 16}), 2.f, rim.withAlpha(0.6f));
    return r.sprite(fill ? "uiBarFill" : "uiBarBack");
}

std::shared_ptr<platform::Sprite> checkMark() {
    Raster r(96, 96);
    r.shape(disc({48, 45}, 44), Color::hex(0x1E9E5A));
    r.shape(disc({48, 49}, 44), Color::hex(0x2ED573));
    r.shape(check({48, 49}, 52.f, 6.5f), white);
    return r.sprite("uiCheck");
}

std::shared_ptr<platform::Sprite> star(bool filled) {
    Raster r(128, 128);
    if (filled) {
        r.shape(starShape({64, 60}, 60, 27, 5), Color::hex(0xF4A300));
        r.shape(starShape({64, 64}, 58, 26, 5), Color::hex(0xFFD23F));
        r.shape(starShape({64, 70}, 30, 13, 3), white.withAlpha(0.3f));
    } else {
        r.outline(starShape({64, 64}, 54, 24, 5), 7.f, white);
    }
    return r.sprite(filled ? "uiStar" : "uiStarOutline");
}

std::shared_ptr<platform::Sprite> marker(int kind) {
    Raster r(80, 80);
    if (kind == 0) {
        r.shape(disc({40, 40}, 36), white);
        r.shape(check({40, 40}, 38.f, 4.5f), Color{0.85f, 0.87f, 0.92f, 1.f});
    } else if (kind == 1) {
        r.shape(disc({40, 40}, 37), white);
        r.shape(disc({40, 40}, 25), Color{0.86f, 0.88f, 0.93f, 1.f});
        r.shape(disc({40, 40}, 17), white);
    } else {
        r.shape(ringShape({40, 40}, 34, 26), white);
    }
    return r.sprite(kind == 0 ? "uiMarkerDone" : kind == 1 ? "uiMarkerCurrent" : "uiMarkerNext");
}

std::shared_ptr<platform::Sprite> hand() {
    Raster r(128, 160);
    Shape2D s;
    s.roundedBox({62, 50}, {32, 34}, 16.f);                     // palm
    s.capsule({52, 70}, {52, 138}, 11.f, Op::SmoothUnion, 4.f); // index finger
    s.capsule({72, 74}, {72, 96}, 10.f, Op::SmoothUnion, 3.f);
    s.capsule({88, 70}, {88, 88}, 9.f, Op::SmoothUnion, 3.f);
    s.capsule({32, 56}, {20, 82}, 10.f, Op::SmoothUnion, 5.f);   // thumb
    s.roundedBox({62, 12}, {26, 12}, 6.f, Op::SmoothUnion, 4.f); // cuff
    r.outline(s, 6.f, Color::hex(0x2B2D42));
    r.shape(s, white);
    return r.sprite("uiHand");
}

std::shared_ptr<platform::Sprite> dragArrows() {
    Raster r(320, 64);
    Shape2D s;
    s.roundedBox({160, 32}, {110, 5}, 5.f);
    s.polygon({{14, 32}, {52, 58}, {52, 6}}, 3.f);
    s.polygon({{306, 32}, {268, 58}, {268, 6}}, 3.f);
    // A soft dark rim keeps the white track readable on a pale board.
    r.outline(s, 5.f, Color::hex(0x2B2D42).withAlpha(0.35f));
    r.shape(s, white.withAlpha(0.95f));
    return r.sprite("uiDragArrows");
}

std::shared_ptr<platform::Sprite> coin() {
    Raster r(96, 96);
    r.shape(disc({48, 45}, 44), Color::hex(0xE09A00));
    r.shape(disc({48, 49}, 44), Color::hex(0xFFC93C));
    r.shape(ringShape({48, 49}, 34, 29), Color::hex(0xF4A300));
    r.shape(starShape({48, 49}, 18, 8, 2), Color::hex(0xFFF1B8));
    return r.sprite("uiCoin");
}

std::shared_ptr<platform::Sprite> gemIcon() {
    Raster r(96, 96);
    Shape2D s;
    s.polygon({{48, 10}, {88, 58}, {74, 80}, {22, 80}, {8, 58}}, 2.f);
    r.shape(s, Color::hex(0x3DA5FF));
    Shape2D top;
    top.polygon({{30, 78}, {66, 78}, {76, 60}, {20, 60}}, 1.f);
    r.shape(top, Color::hex(0x9EDCFF));
    Shape2D facet;
    facet.polygon({{48, 14}, {66, 58}, {30, 58}});
    r.shape(facet, Color::hex(0x6FC3FF));
    return r.sprite("uiGem");
}

std::shared_ptr<platform::Sprite> flash() {
    Raster r(128, 128);
    r.paint([](Vec2 p) {
        const Vec2 d = glm::abs(p - Vec2(64.f)) / 64.f;
        const float e = std::max(d.x, d.y);
        const float a = std::clamp((e - 0.55f) / 0.45f, 0.f, 1.f);
        return Color::white().withAlpha(a * a);
    });
    return r.sprite("uiFlash");
}

std::shared_ptr<platform::Sprite> gear() {
    Raster r(96, 96);
    Shape2D s;
    s.circle({48, 48}, 30);
    for (int k = 0; k < 8; ++k) {
        const float a = 6.2832f * static_cast<float>(k) / 8.f;
        const Vec2 c = Vec2(48, 48) + Vec2(std::cos(a), std::sin(a)) * 34.f;
        s.roundedBox(c, {8, 8}, 3.f, Op::SmoothUnion, 3.f);
    }
    s.circle({48, 48}, 12, Op::Subtract);
    r.shape(s, white);
    return r.sprite("uiGear");
}

std::shared_ptr<platform::Sprite> bag() {
    // A shopping bag: a body a little wider at the bottom, a handle loop over it.
    Raster r(96, 96);
    Shape2D handle;
    handle.circle({48, 62}, 17).circle({48, 62}, 11, Op::Subtract).roundedBox({48, 50}, {20, 12}, 0.f, Op::Subtract);
    r.shape(handle, white);
    Shape2D body;
    body.polygon({{18, 10}, {78, 10}, {72, 60}, {24, 60}}, 5.f);
    r.shape(body, white);
    r.shape(disc({36, 48}, 3.5f), Color{0.8f, 0.82f, 0.88f, 1.f});
    r.shape(disc({60, 48}, 3.5f), Color{0.8f, 0.82f, 0.88f, 1.f});
    return r.sprite("uiBag");
}

std::shared_ptr<platform::Sprite> playIcon() {
    Raster r(96, 96);
    Shape2D s;
    s.polygon({{30, 18}, {30, 78}, {80, 48}}, 5.f);
    r.shape(s, white);
    return r.sprite("uiPlay");
}

std::shared_ptr<platform::Sprite> closeIcon() {
    Raster r(96, 96);
    Shape2D s;
    s.capsule({26, 26}, {70, 70}, 8.f).capsule({26, 70}, {70, 26}, 8.f);
    r.shape(s, white);
    return r.sprite("uiClose");
}

std::shared_ptr<platform::Sprite> tapHint() {
    Raster r(128, 128);
    r.shape(ringShape({64, 64}, 58, 50), white.withAlpha(0.5f));
    r.shape(ringShape({64, 64}, 40, 33), white.withAlpha(0.8f));
    r.shape(disc({64, 64}, 20), white);
    return r.sprite("uiTapHint");
}

Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

/// An iron seen from the side, nose to the right. Authored with the soleplate's underside from
/// (0, 0) to (230, 0); `at` is where that corner lands and `k` the pixels per unit. The whole,
/// steam included, spans about 280 x 150 units.
struct IronSide {
    Color body = white;
    Color trim = Color::hex(0xDDE3EC);
    Color sole = Color::hex(0xB8C2D0);
    Color handle = Color::hex(0x2B2D42);
    Color dial = Color::hex(0x5AC8FA);
    Color steam = white.withAlpha(0.92f);
    /// A dark rim around it all, so it reads on pale ground too.
    Color rim = Color::hex(0x1B1B2F, 0.45f);

    void draw(Raster& r, Vec2 at, float k) const {
        auto p = [&](float x, float y) { return at + Vec2(x, y) * k; };
        // The handle: a loop rising from the back, its grip on top, its front sweeping down
        // into the body; the hole shows what lies behind.
        Shape2D grip;
        grip.polygon({p(16, 70), p(26, 134), p(44, 146), p(144, 146), p(168, 126), p(188, 86), p(160, 60)}, 10.f * k)
            .polygon({p(54, 84), p(60, 112), p(72, 120), p(130, 120), p(146, 106), p(156, 88), p(130, 74)}, 8.f * k,
                     Op::Subtract);
        Shape2D plate;
        plate.polygon({p(0, 0), p(232, 0), p(222, 14), p(4, 14)}, 2.f * k);
        Shape2D shell;
        shell.polygon({p(3, 12), p(228, 12), p(196, 34), p(148, 60), p(88, 78), p(20, 82), p(5, 66)}, 5.f * k);
        Shape2D whole = grip;
        whole.add(plate).add(shell);
        r.outline(whole, 6.f * k, rim);
        r.shape(grip, handle);
        r.shape(plate, sole);
        r.shape(shell, body);
        // A chrome band above the sole, a shine along the top, a temperature dial on the side.
        Shape2D band;
        band.polygon({p(4, 12), p(226, 12), p(212, 22), p(6, 22)}, 1.f * k);
        r.shape(band, trim);
        r.shape(Shape2D().capsule(p(34, 70), p(96, 64), 3.5f * k), trim);
        r.shape(Shape2D().circle(p(62, 46), 11.f * k), trim);
        r.shape(Shape2D().circle(p(62, 46), 7.f * k), dial);
        Shape2D puffs;
        puffs.circle(p(248, 18), 12.f * k).circle(p(266, 42), 16.f * k).circle(p(254, 72), 11.f * k);
        r.outline(puffs, 4.f * k, rim.withAlpha(rim.a * 0.5f));
        r.shape(puffs, steam);
    }
};

} // namespace

std::shared_ptr<platform::Sprite> titleLogo(const ColorTheme& theme) {
    // A badge in the theme's interface colour: a white iron, seen from the side, glides over a
    // folded cloth in the theme's bright colour, pressed flat behind it and creased ahead.
    // The badge stands lit in the scene, which lightens it: its colours are drawn a little deep.
    constexpr float S = 512.f;
    Raster r(static_cast<int>(S), static_cast<int>(S));
    const Vec2 c{S * 0.5f, S * 0.5f};
    const Color badge = scaled(theme.ui.withAlpha(1.f), 0.86f);
    r.shape(disc(c - Vec2(0.f, 10.f), 236.f), scaled(badge, 0.72f));
    r.shape(disc(c, 236.f), badge);
    r.shape(ringShape(c, 222.f, 214.f), white.withAlpha(0.2f));

    // The cloth: a folded piece, its fold rounded at the left; flat where the iron has been,
    // rucked up in creases ahead of its nose.
    const Color cloth = theme.goodBall.withAlpha(1.f);
    const Color clothEdge = scaled(cloth, 0.62f);
    Shape2D under;
    under.roundedBox({258.f, 128.f}, {196.f, 16.f}, 16.f).circle(c, 228.f, Op::Intersect);
    r.outline(under, 4.f, clothEdge);
    r.shape(under, scaled(cloth, 0.82f));
    std::vector<Vec2> top{{66.f, 140.f}, {54.f, 154.f}, {66.f, 168.f}};
    for (float x = 90.f; x <= 366.f; x += 23.f) top.emplace_back(x, 170.f);
    for (float x = 372.f; x <= 462.f; x += 3.f) {
        const float rise = std::min(1.f, (x - 366.f) / 30.f);
        top.emplace_back(x, 172.f + rise * (10.f + 10.f * std::sin((x - 372.f) * 0.2f)));
    }
    top.emplace_back(462.f, 140.f);
    Shape2D layer;
    layer.polygon(top, 3.f).circle(c, 228.f, Op::Intersect);
    r.outline(layer, 4.f, clothEdge);
    r.shape(layer, cloth);
    r.shape(pill({210.f, 162.f}, {130.f, 2.5f}), white.withAlpha(0.6f)); // the pressed part's sheen
    for (float x : {392.f, 422.f, 450.f})                                // the creases' shadows
        r.shape(Shape2D().capsule({x, 150.f}, {x + 4.f, 172.f}, 2.f), clothEdge.withAlpha(0.6f));

    // Speed lines behind the iron.
    r.shape(pill({84.f, 232.f}, {24.f, 5.f}), white.withAlpha(0.6f));
    r.shape(pill({96.f, 262.f}, {17.f, 5.f}), white.withAlpha(0.45f));

    IronSide iron;
    iron.trim = lerp(badge, white, 0.6f);
    iron.dial = badge;
    iron.draw(r, {112.f, 174.f}, 1.15f);
    return r.sprite("uiLogo" + theme.name);
}

namespace {

std::shared_ptr<platform::Sprite> ironProfile() {
    Raster r(320, 200);
    r.shape(pill({132.f, 13.f}, {118.f, 5.f}), Color::hex(0x1B1B2F, 0.25f)); // its shadow on the cloth
    IronSide().draw(r, {16.f, 16.f}, 1.f);
    return r.sprite("uiIronProfile");
}

/// One scallop of the cover's hem: the cloth runs in from the left (or, mirrored, the right)
/// and ends in a soft bulge, with a row of stitches just inside it.
std::shared_ptr<platform::Sprite> wipeHem(bool back) {
    constexpr float W = 128.f, H = 192.f;
    Raster r(static_cast<int>(W), static_cast<int>(H));
    auto x = [&](float v) { return back ? W - v : v; };
    Shape2D s;
    s.roundedBox({x(30.f), H * 0.5f}, {30.f, H * 0.5f + 2.f}, 0.f);
    s.circle({x(-12.f), H * 0.5f}, 120.f);
    s.halfPlane({0.f, 0.f}, {0.f, -1.f}).halfPlane({0.f, H}, {0.f, 1.f});
    r.shape(s, white);
    const Color stitch{0.8f, 0.8f, 0.8f, 1.f};
    for (float y : {20.f, 68.f, 116.f, 164.f})
        r.shape(Shape2D().capsule({x(34.f), y}, {x(34.f), y + 26.f}, 3.f), stitch);
    return r.sprite(back ? "uiWipeHemBack" : "uiWipeHem");
}

std::shared_ptr<platform::Sprite> storeArrow() {
    Raster r(96, 128);
    Shape2D s;
    s.roundedBox({48, 44}, {14, 38}, 6.f);
    s.polygon({{48, 122}, {92, 70}, {4, 70}}, 5.f, Shape2D::Op::SmoothUnion, 3.f);
    r.outline(s, 6.f, Color::hex(0x2B2D42).withAlpha(0.45f));
    r.shape(s, white);
    return r.sprite("uiStoreArrow");
}

} // namespace

void buildUiSprites(AssetLibrary& lib) {
    UiSprites& s = lib.sprites;
    s.panel = panel();
    s.button = button();
    s.roundButton = roundButton();
    s.progressBack = bar(false);
    s.progressFill = bar(true);
    s.checkMark = checkMark();
    s.star = star(true);
    s.starOutline = star(false);
    s.levelMarkerDone = marker(0);
    s.levelMarkerCurrent = marker(1);
    s.levelMarkerNext = marker(2);
    Raster c(64, 64);
    c.shape(disc({32, 32}, 30), white);
    s.circle = c.sprite("uiCircle");
    Raster g(128, 128);
    g.shape(ringShape({64, 64}, 60, 46), white);
    s.ring = g.sprite("uiRing");
    s.hand = hand();
    s.dragArrows = dragArrows();
    s.coin = coin();
    s.gem = gemIcon();
    s.flash = flash();
    s.gear = gear();
    s.bag = bag();
    s.play = playIcon();
    s.close = closeIcon();
    s.tapHint = tapHint();
    s.storeArrow = storeArrow();
    s.ironProfile = ironProfile();
    s.wipeHem = wipeHem(false);
    s.wipeHemBack = wipeHem(true);
    s.white = Raster(8, 8, white).sprite("uiWhite");
}

} // namespace content
