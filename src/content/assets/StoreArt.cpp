// The store's item pictures and the settings pop-up's pictures. The irons are drawn from
// their own meshes (a small z-buffered rasteriser, three-quarter view, soft key light), so
// an item's picture and the iron it puts on the board always match.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "content/assets/AssetBuilders.h"
#include "content/assets/MeshBuilder.h"
#include "content/assets/Raster.h"

namespace content {

namespace {

using platform::Color;
using platform::Vec2;
using platform::Vec3;
using Op = Shape2D::Op;

const Color white = Color::white();
const Color ink = Color::hex(0x2B2D42);

/// The colour the irons are shown in: the board's everyday iron blue.
const Color ironTint = Color::hex(0x7D86F0);

/// Draws `mesh` seen from the front-right and above, fitted into a size x size picture.
std::shared_ptr<platform::Sprite> drawIron(const platform::Mesh& mesh, const std::string& name) {
    // Coverage is worked out on a 320 x 320 grid and then averaged in 2 x 2 blocks down to 160 x
    // 160. That averaging is what smooths the silhouette, since the rasteriser itself only decides
    // whether a sample is inside a triangle or not.
    constexpr int size = 160;
    constexpr int ss = 2; // supersampling per axis
    constexpr int n = size * ss;
    const auto& pos = mesh.positions();
    const auto& nor = mesh.normals();
    const auto& col = mesh.colors();

    // View: turn the model (nose +z) a little to the right and look down on it.
    const platform::Quat view =
        platform::eulerToQuat(Vec3(28.f, 0.f, 0.f)) * platform::eulerToQuat(Vec3(0.f, -145.f, 0.f));
    // Vertices are rotated once up front, the yaw first and the pitch after it, because the fit
    // below needs the bounds of the turned model, not those of the model as it was built.
    std::vector<Vec3> p(pos.size());
    // The bounds start inside out so that the first vertex sets both. With no vertices they stay
    // that way, the extent comes out negative, the scale falls back to 1 and the picture ends up
    // fully clear.
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (std::size_t i = 0; i < pos.size(); ++i) {
        p[i] = view * pos[i];
        lo = glm::min(lo, p[i]);
        hi = glm::max(hi, p[i]);
    }
    const float extent = std::max(hi.x - lo.x, hi.y - lo.y);
    // The longer side fills 86% of the grid, leaving 7% free at both ends. An extent of 2 units
    // gives 0.86 * 320 / 2 = 137.6 samples per unit. One scale serves both axes, so the iron keeps
    // its proportions.
    const float scale = extent > 0.f ? 0.86f * static_cast<float>(n) / extent : 1.f;
    const Vec2 centre((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
    // Only x and y are scaled. Depth stays in view units, which is enough because it is only ever
    // compared with other depths from the same view.
    auto toPixels = [&](const Vec3& v) {
        return Vec3((v.x - centre.x) * scale + n * 0.5f, (v.y - centre.y) * scale + n * 0.5f, v.z);
    };

    const Vec3 light = glm::normalize(Vec3(-0.4f, 0.8f, -0.6f)); // in view space, towards the viewer
    // A smaller z is nearer the viewer, so the buffer starts at the largest float and the first
    // surface to reach a sample wins it.
    std::vector<float> depth(static_cast<std::size_t>(n * n), std::numeric_limits<float>::max());
    std::vector<Color> image(static_cast<std::size_t>(n * n), Color::clear());
    for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
        const auto& tri = mesh.triangles(sub);
        for (std::size_t t = 0; t + 2 < tri.size(); t += 3) {
            const std::array<std::uint32_t, 3> idx{tri[t], tri[t + 1], tri[t + 2]};
            std::array<Vec3, 3> s;
            for (int k = 0; k < 3; ++k) s[static_cast<std::size_t>(k)] = toPixels(p[idx[static_cast<std::size_t>(k)]]);
            // Twice the signed area: its sign tells the winding. Dividing the weights by it
            // cancels that sign, so triangles are filled whichever way they turn and there is no
            // back-face culling; the depth test alone hides the far side.
            const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
            // Edge-on triangles cover nothing and would make the weights below divide by almost
            // zero.
            if (std::abs(area) < 1e-6f) continue;
            // The box is clamped to the grid, which keeps the index into depth and image within
            // bounds.
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
            const int x1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
            const int y1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                    // Barycentric weights at the sample's centre. For corners (0,0), (10,0),
                    // (0,10) the area is 100, and sample (2,2), centre (2.5,2.5), gets w0 = (56.25
                    // - 6.25) / 100 = 0.5 and w1 = 0.25, leaving 0.25 for w2.
                    const float w0 = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
                    const float w1 = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
                    const float w2 = 1.f - w0 - w1;
                    // A weight of exactly zero still counts as inside, so two triangles sharing an
                    // edge leave no gap along it.
                    if (w0 < 0.f || w1 < 0.f || w2 < 0.f) continue;
                    const float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
                    const std::size_t at = static_cast<std::size_t>(y * n + x);
                    // On equal depth the triangle drawn earlier stays, so submesh order settles
                    // ties.
                    if (z >= depth[at]) continue;
                    depth[at] = z;
                    Vec3 normal(0.f, 1.f, 0.f);
                    // Normals and colours are used only when there is one per vertex. Otherwise
                    // the surface shades as if it faced up and takes the plain tint, and nothing
                    // is read past the end of a shorter list.
                    if (nor.size() == pos.size()) normal = w0 * nor[idx[0]] + w1 * nor[idx[1]] + w2 * nor[idx[2]];
                    // The light is given in view space, so the normal has to be turned by the same
                    // rotation before the two are compared.
                    normal = view * normal;
                    const float len = glm::length(normal);
                    // The absolute value lights a normal pointing away as brightly as one facing
                    // the light, which suits the two-sided fill. Normals that cancel out to zero
                    // length count as fully lit instead of being divided by zero.
                    const float lit = len > 0.f ? std::abs(glm::dot(normal / len, light)) : 1.f;
                    Color base = ironTint;
                    if (col.size() == pos.size()) {
                        const Color &a = col[idx[0]], &b = col[idx[1]], &c = col[idx[2]];
                        base = {base.r * (a.r * w0 + b.r * w1 + c.r * w2), base.g * (a.g * w0 + b.g * w1 + c.g * w2),
                                base.b * (a.b * w0 + b.b * w1 + c.b * w2), 1.f};
                    }
                    // Runs from 0.45 side-on to 1.05 facing the light, so no face goes black; the
                    // top end is above 1, hence the clamp on the channels.
                    const float shade = 0.45f + 0.6f * lit;
                    image[at] = {std::min(1.f, base.r * shade), std::min(1.f, base.g * shade),
                                 std::min(1.f, base.b * shade), 1.f};
                }
        }
    }
    Raster out(size, size);
    out.paint([&](Vec2 c) {
        // Truncation finds the output pixel: anywhere inside pixel (10, 3) leads to samples 20 to
        // 21 across and 6 to 7 up.
        const int x = static_cast<int>(c.x) * ss, y = static_cast<int>(c.y) * ss;
        Color sum = Color::clear();
        for (int dy = 0; dy < ss; ++dy)
            for (int dx = 0; dx < ss; ++dx) {
                const Color s = image[static_cast<std::size_t>((y + dy) * n + x + dx)];
                // Colours are weighted by coverage and later divided by the covered total, so
                // empty samples do not darken the rim. With one sample of four covered, the pixel
                // keeps that sample's full colour at alpha 0.25.
                sum.r += s.r * s.a, sum.g += s.g * s.a, sum.b += s.b * s.a, sum.a += s.a;
            }
        if (sum.a <= 0.f) return Color::clear();
        return Color{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / (ss * ss)};
    });
    return out.sprite("storeIron_" + name);
}

Shape2D disc(Vec2 c, float r) { return Shape2D().circle(c, r); }

Shape2D star(Vec2 c, float outer, float inner, int points = 5) {
    std::vector<Vec2> pts;
    for (int k = 0; k < points * 2; ++k) {
        // Starts a quarter turn round, so the first outer corner points straight up, then
        // alternates outer and inner radius. Five points make ten corners 36 degrees apart.
        const float a = 1.5708f + 3.14159265f * static_cast<float>(k) / static_cast<float>(points);
        const float r = k % 2 == 0 ? outer : inner;
        pts.emplace_back(c.x + std::cos(a) * r, c.y + std::sin(a) * r);
    }
    return Shape2D().polygon(pts, 2.f);
}

Shape2D heart(Vec2 c, float s) {
    Shape2D h;
    // The two lobes pass the centre line by 0.05 s, so they join at the top; the triangle below
    // spans nearly their full width and closes the heart down to its tip at 1.1 s below c.
    h.circle(c + Vec2(-0.5f, 0.25f) * s, 0.55f * s).circle(c + Vec2(0.5f, 0.25f) * s, 0.55f * s);
    h.polygon({c + Vec2(-1.02f, 0.05f) * s, c + Vec2(1.02f, 0.05f) * s, c + Vec2(0.f, -1.1f) * s}, 0.05f * s);
    return h;
}

/// The emblems of the collection: the same nine shapes on stickers and on stamps.
Shape2D emblem(int kind, Vec2 c, float s) {
    // Sizes are fractions of s around c, so one drawing serves the sticker at 42 and the stamp at
    // 34. Kind 8, and any value outside 0 to 7, ends in the default branch.
    switch (kind) {
    case 0: return star(c, s, s * 0.45f);
    case 1: return heart(c, s * 0.8f);
    case 2: { // a button with four holes
        Shape2D b = disc(c, s * 0.85f);
        for (int k = 0; k < 4; ++k)
            b.circle(c + Vec2(k % 2 ? 0.25f : -0.25f, k / 2 ? 0.25f : -0.25f) * s, s * 0.12f, Op::Subtract);
        return b;
    }
    case 3: { // a sock
        Shape2D k;
        k.capsule(c + Vec2(-0.2f, 0.8f) * s, c + Vec2(-0.2f, -0.3f) * s, 0.32f * s);
        k.capsule(c + Vec2(-0.2f, -0.45f) * s, c + Vec2(0.55f, -0.55f) * s, 0.3f * s, Op::SmoothUnion, 0.1f * s);
        return k;
    }
    case 4: { // a water drop
        Shape2D d = disc(c + Vec2(0.f, -0.25f) * s, 0.6f * s);
        d.polygon({c + Vec2(-0.55f, -0.1f) * s, c + Vec2(0.55f, -0.1f) * s, c + Vec2(0.f, 0.95f) * s}, 0.02f * s,
                  Op::SmoothUnion, 0.1f * s);
        return d;
    }
    case 5: { // a sun
        Shape2D sun = disc(c, s * 0.5f);
        for (int k = 0; k < 8; ++k) {
            const float a = 0.7854f * static_cast<float>(k);
            const Vec2 dir(std::cos(a), std::sin(a));
            // Eight rays at 45 degree steps. They begin at 0.62 s counting the rounded end, which
            // leaves a clear band of 0.12 s around the disc.
            sun.capsule(c + dir * s * 0.7f, c + dir * s * 0.95f, s * 0.08f);
        }
        return sun;
    }
    case 6: { // a flower
        Shape2D f;
        for (int k = 0; k < 5; ++k) {
            const float a = 1.2566f * static_cast<float>(k);
            // Five petals 72 degrees apart. They overlap their neighbours but stop 0.12 s short of
            // c, so a small opening in the middle lets the ground show through.
            f.circle(c + Vec2(std::cos(a), std::sin(a)) * s * 0.5f, s * 0.38f);
        }
        return f;
    }
    case 7: { // a cloud of steam
        Shape2D cl;
        cl.circle(c + Vec2(-0.45f, -0.1f) * s, s * 0.38f).circle(c + Vec2(0.05f, 0.15f) * s, s * 0.5f);
        // The box reaches down to 0.5 s below c, just past the puffs, and so gives the cloud its
        // flat base.
        cl.circle(c + Vec2(0.5f, -0.12f) * s, s * 0.36f)
            .roundedBox(c + Vec2(0.f, -0.3f) * s, Vec2(0.8f, 0.2f) * s, 0.18f * s);
        return cl;
    }
    default: { // a coat hanger
        Shape2D h;
        h.capsule(c + Vec2(-0.95f, -0.45f) * s, c + Vec2(0.f, 0.2f) * s, 0.08f * s);
        h.capsule(c + Vec2(0.95f, -0.45f) * s, c + Vec2(0.f, 0.2f) * s, 0.08f * s);
        h.capsule(c + Vec2(-0.95f, -0.45f) * s, c + Vec2(0.95f, -0.45f) * s, 0.08f * s);
        h.capsule(c + Vec2(0.f, 0.2f) * s, c + Vec2(0.f, 0.5f) * s, 0.07f * s);
        h.circle(c + Vec2(0.12f, 0.62f) * s, 0.16f * s).circle(c + Vec2(0.12f, 0.62f) * s, 0.08f * s, Op::Subtract);
        return h;
    }
    }
}

// Indexed by emblem kind, so a sticker and a stamp of the same kind share a colour. The lookups
// are unchecked: its length has to keep up with the loop count in buildStoreArt.
const std::array<unsigned, 9> palette{0xFFB703, 0xFF5C8A, 0x8ECAE6, 0x90BE6D, 0x4CC9F0,
                                      0xF9844A, 0xC77DFF, 0xADB5BD, 0x43AA8B};

std::shared_ptr<platform::Sprite> sticker(int kind) {
    Raster r(160, 160);
    const Vec2 c(80, 80);
    // Layers go down back to front. The shadow has the same radius as the white disc but sits 3
    // pixels lower, so only a thin crescent shows beneath it.
    r.shape(disc(c + Vec2(0, -3), 72), Color::hex(0x000000, 0.18f)); // its shadow
    r.shape(disc(c, 72), white);
    r.shape(disc(c, 62), Color::hex(palette[static_cast<std::size_t>(kind)]).withAlpha(0.25f));
    r.shape(emblem(kind, c, 42.f), Color::hex(palette[static_cast<std::size_t>(kind)]));
    r.outline(emblem(kind, c, 42.f), 3.f, ink.withAlpha(0.35f));
    return r.sprite("storeSticker" + std::to_string(kind));
}

std::shared_ptr<platform::Sprite> stamp(int kind) {
    Raster r(160, 160);
    // A perforated edge: a square with bites taken out along its sides.
    Shape2D paper;
    paper.roundedBox({80, 80}, {68, 68}, 4.f);
    for (int k = 0; k < 9; ++k) {
        // Bite centres run from 16 to 144 in steps of 16 along the edges at 12 and 148. With a
        // radius of 5 that leaves teeth 6 pixels wide.
        const float t = 16.f + 16.f * static_cast<float>(k);
        paper.circle({t, 12}, 5.f, Op::Subtract).circle({t, 148}, 5.f, Op::Subtract);
        paper.circle({12, t}, 5.f, Op::Subtract).circle({148, t}, 5.f, Op::Subtract);
    }
    const Color tone = Color::hex(palette[static_cast<std::size_t>(kind)]);
    r.shape(paper, Color::hex(0xFFF8E7));
    r.shape(Shape2D().roundedBox({80, 80}, {50, 50}, 6.f), tone.withAlpha(0.85f));
    r.shape(emblem(kind, {80, 80}, 34.f), white);
    return r.sprite("storeStamp" + std::to_string(kind));
}

std::shared_ptr<platform::Sprite> questionMark() {
    Raster r(128, 128);
    Shape2D q;
    // The hook: a thick arc over the top, then a short stem down from its right end.
    for (int k = 0; k <= 10; ++k) {
        // Ten short capsules walk clockwise from just below the left end, over the top, to angle
        // 3.3 - 3.8 = -0.5. The diagonal after the loop starts at that same angle, so the two must
        // change together or the hook breaks.
        const float a0 = 3.3f - 0.38f * static_cast<float>(k), a1 = 3.3f - 0.38f * static_cast<float>(k + 1);
        if (k == 10) break;
        q.capsule(Vec2(64, 82) + Vec2(std::cos(a0), std::sin(a0)) * 24.f,
                  Vec2(64, 82) + Vec2(std::cos(a1), std::sin(a1)) * 24.f, 9.f);
    }
    q.capsule({64 + 24.f * std::cos(-0.5f), 82 + 24.f * std::sin(-0.5f)}, {64, 50}, 9.f);
    q.capsule({64, 50}, {64, 44}, 9.f);
    // The stem's rounded end stops at 35 and the dot's top is at 30, which keeps them 5 pixels
    // apart.
    q.circle({64, 20}, 10.f);
    r.shape(q, white);
    return r.sprite("storeQuestionMark");
}

/// A switch picture: a pill with its knob at the right (on) or the left (off), the setting's
/// glyph beside it.
std::shared_ptr<platform::Sprite> switchPicture(bool on, bool sound) {
    Raster r(320, 128);
    const Color track = on ? Color::hex(0x2ED573) : Color::hex(0xADB5BD);
    // A darker copy 6 pixels lower shows as a lip under the track, so it has to be drawn first.
    r.shape(Shape2D().roundedBox({224, 60}, {84, 44}, 44.f),
            Color{track.r * 0.8f, track.g * 0.8f, track.b * 0.8f, 1.f});
    r.shape(Shape2D().roundedBox({224, 66}, {84, 44}, 44.f), track);
    // The knob sits 40 either side of the pill's middle, which is the centre of the pill's round
    // end, so an even 8 pixel rim runs around it.
    r.shape(disc({on ? 264.f : 184.f, 66.f}, 36.f), white);
    // The glyph: a speaker with waves, or a phone that shakes.
    Shape2D glyph;
    const Color glyphColour = on ? ink : ink.withAlpha(0.55f);
    if (sound) {
        glyph.roundedBox({40, 66}, {12, 16}, 3.f);
        glyph.polygon({{44, 66}, {76, 98}, {76, 34}}, 2.f);
        // The wave is a shape of its own: its cut would otherwise trim the speaker as well.
        if (on)
            r.shape(Shape2D().circle({80, 66}, 26.f).circle({80, 66}, 18.f, Op::Subtract).halfPlane({88, 66}, {-1, 0}),
                    glyphColour);
    } else {
        // The smaller box cuts the screen out, leaving a frame 7 pixels wide at the sides and 10
        // at top and bottom.
        glyph.roundedBox({56, 66}, {20, 34}, 7.f).roundedBox({56, 66}, {13, 24}, 3.f, Op::Subtract);
        if (on) glyph.capsule({22, 48}, {22, 84}, 4.f).capsule({92, 48}, {92, 84}, 4.f);
    }
    r.shape(glyph, glyphColour);
    // Drawn after the glyph so that the strike crosses it, and in a colour of its own, which a
    // shared shape could not have.
    if (!on) r.shape(Shape2D().capsule({22, 30}, {100, 102}, 6.f), Color::hex(0xEF476F));
    return r.sprite(std::string(sound ? "settingsSound" : "settingsHaptics") + (on ? "On" : "Off"));
}

/// The page buttons' pictures, white on a clear ground (the button tints its own face).
std::shared_ptr<platform::Sprite> page(int kind) {
    Raster r(128, 128);
    Shape2D s;
    switch (kind) {
    case 0: // the community: two heads
        s.circle({46, 78}, 16.f).roundedBox({46, 40}, {26, 16}, 14.f);
        s.circle({84, 82}, 14.f).roundedBox({86, 46}, {22, 14}, 12.f);
        break;
    case 1: // news: a speech bubble
        s.roundedBox({64, 72}, {44, 30}, 14.f).polygon({{36, 50}, {56, 50}, {30, 24}}, 2.f);
        // Two cut lines of text, of half-width 28 and 20, centred so that both begin at x = 36.
        s.roundedBox({64, 82}, {28, 4}, 4.f, Op::Subtract).roundedBox({56, 64}, {20, 4}, 4.f, Op::Subtract);
        break;
    case 2: // photos: a camera
        s.roundedBox({64, 58}, {46, 32}, 10.f).roundedBox({64, 92}, {16, 8}, 4.f);
        // Order matters: the cut of radius 19 comes first and the lens of 12 is put back into it,
        // leaving a clear ring 7 pixels wide.
        s.circle({64, 58}, 19.f, Op::Subtract).circle({64, 58}, 12.f);
        break;
    case 3: // videos: a play sign on a screen
        s.roundedBox({64, 64}, {46, 34}, 12.f);
        s.polygon({{54, 48}, {54, 80}, {80, 64}}, 2.f, Op::Subtract);
        break;
    default: // the studio's site: a globe
        s.circle({64, 64}, 44.f).circle({64, 64}, 37.f, Op::Subtract);
        s.roundedBox({64, 64}, {40, 3.5f}, 3.f).roundedBox({64, 64}, {3.5f, 40}, 3.f);
        // The meridian is hollowed as a separate shape before it is added. Cut directly from s,
        // its inside would take the middle of the cross bars away too.
        s.add(Shape2D().roundedBox({64, 64}, {20, 42}, 20.f).roundedBox({64, 64}, {14, 36}, 14.f, Op::Subtract));
        break;
    }
    r.shape(s, white);
    return r.sprite("settingsPage" + std::to_string(kind));
}

} // namespace

void buildStoreArt(AssetLibrary& lib) {
    StoreSprites& out = lib.storeSprites;
    // Needs lib.irons and their meshes to be in place already. An iron without a mesh adds no
    // picture, so positions match lib.irons only while no iron lacks one. The lists are appended
    // to, so a second call on the same library would double them.
    for (const IronModel& iron : lib.irons)
        if (iron.mesh) out.irons.push_back(drawIron(*iron.mesh, iron.name));
    for (int k = 0; k < 9; ++k) {
        out.stickers.push_back(sticker(k));
        out.stamps.push_back(stamp(k));
    }
    out.questionMark = questionMark();
    out.hapticsOn = switchPicture(true, false);
    out.hapticsOff = switchPicture(false, false);
    out.soundOn = switchPicture(true, true);
    out.soundOff = switchPicture(false, true);
    for (int k = 0; k < 5; ++k) out.pages.push_back(page(k));
}

// ---- The backdrop's scenery --------------------------------------------------------------------

void buildSceneryAssets(AssetLibrary& lib) {
    // Bubbles of a few sizes scattered up one piece's height: stacked end to end they make a
    // column with no visible seam, since no bubble crosses the piece's ends.
    MeshBuilder b;
    b.setColor(platform::Color::white());
    const float h = lib.scenery.pieceHeight;
    const platform::Vec3 spots[] = {{0.1f, 0.5f, 0.f},   {-0.7f, 1.3f, 0.4f}, {0.6f, 2.0f, -0.3f},
                                    {-0.2f, 2.8f, 0.2f}, {0.8f, 3.4f, 0.5f},  {-0.8f, 3.6f, -0.4f}};
    const float radii[] = {0.42f, 0.26f, 0.34f, 0.22f, 0.3f, 0.18f};
    for (std::size_t i = 0; i < std::size(spots); ++i) {
        // The cap keeps a bubble's top within the piece: at a height of 3.5, the bubble at 3.6
        // with radius 0.18 moves down to 3.32. The listed centres already lie more than a radius
        // above 0. Spots and radii pair up by index.
        const platform::Vec3 at{spots[i].x, std::min(spots[i].y, h - radii[i]), spots[i].z};
        b.sphere(at, platform::Vec3(radii[i]), 14, 9);
    }
    lib.scenery.piece = b.build("SceneryBubbles");
    auto look = std::make_shared<platform::Material>("SceneryBubble", platform::RenderMode::Transparent);
    look->setColor(platform::Color::hex(0xFFFFFF, 0.38f));
    lib.scenery.material = look;
}

} // namespace content
