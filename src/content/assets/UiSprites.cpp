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

std::shared_ptr<platform::Sprite> storeArrow() {
    Raster r(96, 128);
    Shape2D s;
    s.roundedBox({48, 44}, {14, 38}, 6.f);
    s.polygon({{48, 122}, {92, 70}, {4, 70}}, 5.f, Shape2D::Op::SmoothUnion, 3.f);
    r.outline(s, 6.f, Color::hex(0x2B2D42).withAlpha(0.45f));
    r.shape(s, white);
    return r.sprite("uiStoreArrow");
}

std::shared_ptr<platform::Sprite> logo() {
    Raster r(256, 256);
    r.shape(disc({128, 122}, 118), Color::hex(0x2A5BD7));
    r.shape(disc({128, 128}, 118), Color::hex(0x3D7BFF));
    Shape2D iron;
    iron.polygon({{52, 78}, {204, 78}, {196, 104}, {150, 150}, {84, 150}, {56, 104}}, 6.f);
    iron.capsule({96, 150}, {96, 184}, 9.f).capsule({96, 184}, {176, 184}, 9.f).capsule({176, 184}, {160, 150}, 9.f);
    r.shape(iron, white);
    r.shape(pill({128, 84}, {70, 4}), Color::hex(0xBFD3FF));
    Shape2D steam;
    steam.circle({206, 180}, 16).circle({222, 200}, 12).circle({196, 206}, 10);
    r.shape(steam, white.withAlpha(0.85f));
    return r.sprite("uiLogo");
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
    s.logo = logo();
    s.white = Raster(8, 8, white).sprite("uiWhite");
}

} // namespace content
