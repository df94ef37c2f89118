// The garment catalogue: outlines, printed details and folds, authored in board units
// (x across, z away from the player; collars and waistbands point to +z).

#include "content/assets/GarmentDesign.h"

#include <algorithm>

namespace content {

namespace {

using platform::Vec2;
using Op = Shape2D::Op;

/// A right-hand piece and its mirror image.
Shape2D both(const Shape2D& right) {
    // The mirror is appended to a copy, so the caller's piece stays as it was. A piece that
    // touches x = 0, such as a trouser leg, meets its mirror there; one that keeps clear of it,
    // such as a sock, gives two separate parts in one shape.
    Shape2D s = right;
    s.add(right.mirroredX());
    return s;
}

// Without a third argument the outline width is 0, which means shading alone. The shape comes in
// by value and is moved on, so a named shape passed here stays usable by the caller.
GarmentDecal decal(Shape2D shape, float shade, float outline = 0.f) { return {std::move(shape), shade, outline}; }

// Folds on a fixed line: `side` turns over x = at and `half` over z = at. The fields left out keep
// their defaults, so each fold is a tap of its own and `at` counts. The number has to suit the
// cloth that the earlier taps left, as nothing here adjusts it.
GarmentFold side(float at, bool movePositive) { return {false, at, movePositive}; }
GarmentFold half(float at, bool movePositive) { return {true, at, movePositive}; }

// Folds placed on what the taps before left: both sides a third in at once, or a half over.
std::vector<GarmentFold> sidesIn() {
    // The left third starts the tap and the right third joins it through `withPrevious`. That flag
    // refers to the fold just before, so the joining fold must stay second. The 0 in `at` is a
    // filler, since `Third` places the line.
    return {{false, 0.f, false, false, FoldAt::Third}, {false, 0.f, true, true, FoldAt::Third}};
}
// With `movePositive` false the low z half moves, so the near half turns away from the player;
// `halfDown` brings the far half back. `halfOver` works across x and lays the left half on the
// right.
GarmentFold halfUp() { return {true, 0.f, false, false, FoldAt::Middle}; }
GarmentFold halfDown() { return {true, 0.f, true, false, FoldAt::Middle}; }
GarmentFold halfOver() { return {false, 0.f, false, false, FoldAt::Middle}; }

/// A top put away: the sides with their sleeves tucked in, then the body halved, then halved again.
std::vector<GarmentFold> topFolds() {
    // Four folds but three taps, as the two sides share one. The two `halfUp` entries are equal
    // yet land on different lines, because `Middle` is taken from the cloth left at that moment: a
    // body 4 long becomes 2 and then 1.
    std::vector<GarmentFold> f = sidesIn();
    f.push_back(halfUp());
    f.push_back(halfUp());
    return f;
}

Shape2D ring(Vec2 centre, float outer, float inner) {
    Shape2D s;
    // The disc must come before the hole, as the subtraction acts on what is already there.
    // `inner` has to be smaller than `outer`: 0.8 and 0.62 leave a band 0.18 wide.
    s.circle(centre, outer).circle(centre, inner, Op::Subtract);
    return s;
}

// `half` holds half extents, not sizes: centre z -2.56 with half depth 0.14 covers -2.7 to -2.42.
// Stripes that should have square corners pass a radius of 0.
Shape2D box(Vec2 centre, Vec2 half, float radius = 0.05f) {
    Shape2D s;
    s.roundedBox(centre, half, radius);
    return s;
}

Shape2D dots(std::initializer_list<Vec2> centres, float radius) {
    Shape2D s;
    for (const Vec2& c : centres) s.circle(c, radius);
    return s;
}

Shape2D bar(Vec2 a, Vec2 b, float radius) {
    Shape2D s;
    // The round ends reach `radius` past both points, so a bar is longer than the distance from a
    // to b by twice its radius.
    s.capsule(a, b, radius);
    return s;
}

/// Body, sleeves and a neck scoop: the shared shape of the tops.
Shape2D top(Vec2 bodyCentre, Vec2 bodyHalf, float bodyRound, const Shape2D& rightSleeve, Vec2 neck, float neckRadius) {
    // The neck is cut last, so the blend that softens the armpits cannot fill it again. A neck
    // circle that lies clear of the body cuts nothing, which is how the hoodie and the cardigan
    // use this shape without a scoop.
    Shape2D s;
    s.roundedBox(bodyCentre, bodyHalf, bodyRound);
    s.add(both(rightSleeve), Op::SmoothUnion, 0.18f);
    s.circle(neck, neckRadius, Op::Subtract);
    return s;
}

Shape2D sleevePolygon(std::vector<Vec2> points, float round) {
    Shape2D s;
    s.polygon(std::move(points), round);
    return s;
}

Shape2D sleeveCapsule(Vec2 a, Vec2 b, float radius) {
    Shape2D s;
    s.capsule(a, b, radius);
    return s;
}

/// Dyes and inks, so the garments of one level differ although they share its colour. The dye
/// goes by the three ranges a later level draws its garments from (0-7, 8-15, 16 on): the
/// first range as the level colour is, the second deeper and cooler, the third softer and
/// warmer. The inks take turns from a small set of deep shades, so neighbours differ too.
void dyeAndInk(std::vector<GarmentDesign>& designs) {
    const platform::Vec3 dyes[] = {{1.f, 1.f, 1.f}, {0.74f, 0.77f, 0.86f}, {0.96f, 0.9f, 0.82f}};
    const platform::Vec3 inks[] = {{0.45f, 0.52f, 0.76f},
                                   {0.72f, 0.44f, 0.46f},
                                   {0.42f, 0.64f, 0.58f},
                                   {0.56f, 0.54f, 0.6f},
                                   {0.74f, 0.64f, 0.46f}};
    for (std::size_t i = 0; i < designs.size(); ++i) {
        // Integer division picks the range and `min` holds later garments on the last dye: 7 / 8
        // is 0, 8 / 8 is 1, and 25 / 8 is 3, which becomes 2.
        designs[i].dye = dyes[std::min<std::size_t>(i / 8, 2)];
        // The inks repeat after five garments, so indices 0 and 5 share one while direct
        // neighbours differ. Index 9 gets the second dye and the fifth ink.
        designs[i].ink = inks[i % 5];
    }
}

} // namespace

// A garment's place in the list is its index: it fixes the level-table position and, through
// `dyeAndInk`, the colours. A block inserted in the middle therefore shifts the garments after it.
// Each block sets outline, decals and folds in the same board units, and the decals and fixed
// folds repeat numbers from the outline, so they must change together.
std::vector<GarmentDesign> garmentDesigns() {
    std::vector<GarmentDesign> out;

    { // 0
        // The empty braces stand for outline, decals and folds, which are filled in below; the
        // last number is `percentageForCompletion`. `dye` and `ink` keep their defaults until the
        // list is complete.
        GarmentDesign g{"T-Shirt", "tshirt", {}, {}, {}, FabricPattern::Plain, 65.f};
        // The body runs from z -2.7 to 2.0 and the neck circle reaches down to 2.25 - 0.62 = 1.63,
        // so the scoop is 0.37 deep.
        g.outline =
            top({0, -0.35f}, {1.5f, 2.35f}, 0.22f,
                sleevePolygon({{1.2f, 2.0f}, {2.0f, 1.75f}, {2.6f, 0.55f}, {1.95f, 0.2f}, {1.45f, 0.75f}}, 0.12f),
                {0, 2.25f}, 0.62f);
        // The collar ring's inner radius equals the neck cut, so the band follows its edge, and
        // the hem strip ends at z -2.7, flush with the body.
        g.decals = {decal(ring({0, 2.25f}, 0.8f, 0.62f), 0.84f), decal(box({0, -2.56f}, {1.5f, 0.14f}), 0.92f),
                    decal(box({0.75f, 0.9f}, {0.3f, 0.34f}, 0.08f), 0.93f, 0.03f)};
        g.folds = topFolds();
        out.push_back(std::move(g));
    }
    { // 1
        GarmentDesign g{"Shirt", "shirt", {}, {}, {}, FabricPattern::Stripes, 65.f};
        g.outline =
            top({0, -0.4f}, {1.45f, 2.5f}, 0.2f, sleeveCapsule({1.35f, 1.75f}, {2.3f, -2.0f}, 0.4f), {0, 2.3f}, 0.5f);
        Shape2D collar;
        collar.polygon({{-0.62f, 2.05f}, {0.f, 1.5f}, {0.62f, 2.05f}, {0.5f, 2.2f}, {0.f, 1.82f}, {-0.5f, 2.2f}});
        // The cuffs end at the sleeve's own end point and are slightly wider than it, 0.42 against
        // 0.4, so the shade reaches both edges of the sleeve.
        g.decals = {decal(collar, 0.8f), decal(box({0, -0.45f}, {0.09f, 2.2f}, 0.04f), 0.9f),
                    decal(dots({{0, 1.3f}, {0, 0.5f}, {0, -0.3f}, {0, -1.1f}, {0, -1.9f}}, 0.07f), 0.7f),
                    decal(box({-0.78f, 0.95f}, {0.32f, 0.36f}, 0.06f), 0.9f, 0.03f),
                    decal(both(bar({2.15f, -1.45f}, {2.3f, -2.0f}, 0.42f)), 0.84f)};
        g.folds = topFolds();
        out.push_back(std::move(g));
    }
    { // 2
        GarmentDesign g{"Polo", "polo", {}, {}, {}, FabricPattern::Stripes, 65.f};
        g.outline = top({0, -0.4f}, {1.45f, 2.3f}, 0.2f,
                        sleevePolygon({{1.2f, 1.9f}, {1.9f, 1.7f}, {2.35f, 0.9f}, {1.75f, 0.6f}, {1.4f, 0.95f}}, 0.1f),
                        {0, 2.2f}, 0.45f);
        Shape2D collar;
        // Both collar wings go into one shape, so they form a single decal. They are mirrored by
        // hand: the second polygon is the first with its x signs turned.
        collar.polygon({{-0.75f, 1.95f}, {-0.15f, 1.45f}, {-0.05f, 1.75f}, {-0.45f, 2.1f}});
        collar.polygon({{0.75f, 1.95f}, {0.15f, 1.45f}, {0.05f, 1.75f}, {0.45f, 2.1f}});
        g.decals = {decal(collar, 0.8f), decal(box({0, 1.35f}, {0.12f, 0.42f}, 0.04f), 0.9f),
                    decal(dots({{0, 1.55f}, {0, 1.15f}}, 0.07f), 0.72f),
                    decal(both(box({1.95f, 0.72f}, {0.35f, 0.1f}, 0.05f)), 0.85f)};
        g.folds = topFolds();
        out.push_back(std::move(g));
    }
    { // 3
        GarmentDesign g{"Tank Top", "tanktop", {}, {}, {}, FabricPattern::Ribbed, 62.f};
        Shape2D s;
        s.roundedBox({0, -0.5f}, {1.3f, 2.2f}, 0.25f);
        // The armhole circles reach in to x = 1.75 - 0.75 = 1.0, which takes 0.3 off each side of
        // a body 1.3 wide from its middle.
        s.circle({1.75f, 1.55f}, 0.75f, Op::Subtract).circle({-1.75f, 1.55f}, 0.75f, Op::Subtract);
        s.circle({0, 2.05f}, 0.78f, Op::Subtract);
        // The straps are added after the cuts. They span x 0.75 to 1.15, so the armhole circles
        // would bite into them if they came first.
        s.roundedBox({0.95f, 1.85f}, {0.2f, 0.38f}, 0.1f).roundedBox({-0.95f, 1.85f}, {0.2f, 0.38f}, 0.1f);
        g.outline = s;
        g.decals = {decal(ring({0, 2.05f}, 0.92f, 0.78f), 0.85f), decal(box({0, -2.52f}, {1.3f, 0.16f}), 0.9f)};
        // The body runs from z -2.7 to 1.7, so -0.5 is its exact middle.
        g.folds = {side(0.f, false), half(-0.5f, false)};
        out.push_back(std::move(g));
    }
    { // 4
        GarmentDesign g{"Hoodie", "hoodie", {}, {}, {}, FabricPattern::Plain, 66.f};
        // The neck circle at z 3.5 is far above the body's top at 1.7 and cuts nothing, because
        // the hood is going to cover that place.
        Shape2D s =
            top({0, -0.55f}, {1.45f, 2.25f}, 0.25f, sleeveCapsule({1.3f, 1.4f}, {2.3f, -2.2f}, 0.44f), {0, 3.5f}, 0.1f);
        // The hood reaches from z 1.35 to 3.05, overlapping the body so that the blend joins them
        // without a gap.
        s.circle({0, 2.2f}, 0.85f, Op::SmoothUnion, 0.25f);
        g.outline = s;
        Shape2D pocket;
        pocket.polygon({{-0.95f, -2.0f}, {0.95f, -2.0f}, {0.7f, -0.95f}, {-0.7f, -0.95f}}, 0.05f);
        g.decals = {decal(dots({{0, 2.25f}}, 0.5f), 0.74f), decal(pocket, 0.9f, 0.035f),
                    decal(both(bar({0.25f, 1.45f}, {0.32f, 0.7f}, 0.04f)), 0.97f),
                    decal(box({0, -2.62f}, {1.45f, 0.18f}), 0.86f),
                    decal(both(bar({2.12f, -1.75f}, {2.3f, -2.2f}, 0.46f)), 0.86f)};
        // The hood tucks down first, then the body halves twice.
        g.folds = sidesIn();
        // The hood has to go down before the `Middle` folds, which would otherwise count its
        // height. It turns at z 1.55, just under the body's top, so the cloth then spans about
        // -2.8 to 1.55 and the next line falls near -0.63.
        g.folds.insert(g.folds.end(), {half(1.55f, true), halfUp(), halfUp()});
        out.push_back(std::move(g));
    }
    { // 5
        GarmentDesign g{"Long Sleeve", "longsleeve", {}, {}, {}, FabricPattern::Stripes, 65.f};
        g.outline =
            top({0, -0.35f}, {1.4f, 2.4f}, 0.22f, sleeveCapsule({1.3f, 1.75f}, {2.4f, -1.3f}, 0.36f), {0, 2.3f}, 0.55f);
        g.decals = {decal(ring({0, 2.3f}, 0.72f, 0.55f), 0.84f),
                    decal(both(bar({2.28f, -0.95f}, {2.4f, -1.3f}, 0.38f)), 0.85f)};
        g.folds = topFolds();
        out.push_back(std::move(g));
    }
    { // 6
        GarmentDesign g{"Dress", "dress", {}, {}, {}, FabricPattern::Dots, 64.f};
        Shape2D s;
        s.roundedBox({0, 1.0f}, {1.0f, 1.1f}, 0.2f);
        // The skirt starts at z 0.2 while the bodice ends at -0.1; the blend needs this overlap to
        // form a smooth waist.
        s.polygon({{-1.0f, 0.2f}, {1.0f, 0.2f}, {2.2f, -3.0f}, {-2.2f, -3.0f}}, 0.1f, Op::SmoothUnion, 0.3f);
        s.add(both(sleevePolygon({{0.85f, 2.1f}, {1.45f, 1.8f}, {1.35f, 1.3f}, {0.95f, 1.45f}}, 0.08f)),
              Op::SmoothUnion, 0.12f);
        s.circle({0, 2.3f}, 0.55f, Op::Subtract);
        g.outline = s;
        g.decals = {decal(box({0, 0.15f}, {1.1f, 0.12f}), 0.84f), decal(ring({0, 2.3f}, 0.68f, 0.55f), 0.88f)};
        // Halving across x first makes a narrow strip, and both later folds then shorten it along
        // z.
        g.folds = {halfOver(), halfUp(), halfUp()};
        out.push_back(std::move(g));
    }
    { // 7
        GarmentDesign g{"Skirt", "skirt", {}, {}, {}, FabricPattern::Checks, 62.f};
        Shape2D s;
        s.polygon({{-1.4f, 1.6f}, {1.4f, 1.6f}, {2.3f, -2.4f}, {-2.3f, -2.4f}}, 0.12f);
        g.outline = s;
        Shape2D pleats;
        // The lines fan out with the flare: the outermost one goes from x 0.9 at the waist to 1.56
        // near the hem, the middle one stays straight.
        for (int i = -2; i <= 2; ++i)
            pleats.capsule({static_cast<float>(i) * 0.45f, 1.2f}, {static_cast<float>(i) * 0.78f, -2.3f}, 0.025f);
        g.decals = {decal(box({0, 1.45f}, {1.45f, 0.22f}), 0.8f), decal(pleats, 0.88f)};
        // The outline spans z -2.4 to 1.6, which puts the middle at -0.4.
        g.folds = {side(0.f, false), half(-0.4f, false)};
        out.push_back(std::move(g));
    }
    { // 8
        GarmentDesign g{"Shorts", "shorts", {}, {}, {}, FabricPattern::Plain, 62.f};
        Shape2D s;
        s.roundedBox({0, 1.1f}, {1.6f, 0.85f}, 0.1f);
        s.add(both(sleevePolygon({{0.f, 0.5f}, {1.6f, 0.5f}, {1.95f, -1.9f}, {0.2f, -1.9f}}, 0.08f)));
        // The wedge that parts the legs starts at z -2.05, below the hem at -1.9, so that no strip
        // of cloth is left joining them. Its tip sets the crotch at -0.05.
        s.polygon({{-0.38f, -2.05f}, {0.38f, -2.05f}, {0.f, -0.05f}}, 0.f, Op::Subtract);
        g.outline = s;
        g.decals = {decal(box({0, 1.72f}, {1.62f, 0.22f}), 0.82f),
                    decal(both(bar({0.2f, 1.55f}, {0.28f, 0.95f}, 0.035f)), 0.97f),
                    decal(both(box({1.05f, 0.75f}, {0.35f, 0.3f}, 0.08f)), 0.9f, 0.03f)};
        // The legs turn over z -0.3, so a hem at -1.9 lands at about 1.3, short of the waistband,
        // which begins at 1.5.
        g.folds = {side(0.f, false), half(-0.3f, false)};
        out.push_back(std::move(g));
    }
    { // 9
        GarmentDesign g{"Trousers", "trousers", {}, {}, {}, FabricPattern::Plain, 64.f};
        Shape2D s;
        s.roundedBox({0, 2.55f}, {1.25f, 0.45f}, 0.08f);
        // The legs begin at z 2.3, inside the waist piece that reaches down to 2.1, so the two
        // parts join. Their inner edges start at x = 0 and meet there.
        s.add(both(sleevePolygon({{0.f, 2.3f}, {1.25f, 2.3f}, {1.45f, -3.1f}, {0.3f, -3.1f}}, 0.06f)));
        s.polygon({{-0.5f, -3.25f}, {0.5f, -3.25f}, {0.f, 0.9f}}, 0.f, Op::Subtract);
        g.outline = s;
        g.decals = {decal(box({0, 2.8f}, {1.27f, 0.2f}), 0.82f),
                    decal(both(bar({0.78f, 2.2f}, {0.9f, -2.9f}, 0.025f)), 0.88f),
                    decal(dots({{0, 2.8f}}, 0.07f), 0.7f)};
        g.folds = {halfOver(), halfUp(), halfUp()};
        out.push_back(std::move(g));
    }
    { // 10
        GarmentDesign g{"Bath Towel", "bathtowel", {}, {}, {}, FabricPattern::Ribbed, 60.f};
        g.outline = box({0, 0}, {2.3f, 3.0f}, 0.18f);
        g.decals = {decal(box({0, 2.35f}, {2.3f, 0.16f}, 0.f), 0.8f), decal(box({0, -2.35f}, {2.3f, 0.16f}, 0.f), 0.8f),
                    decal(box({0, 2.05f}, {2.3f, 0.05f}, 0.f), 0.88f),
                    decal(box({0, -2.05f}, {2.3f, 0.05f}, 0.f), 0.88f)};
        // The last two folds go opposite ways: the near half turns up and leaves z 0 to 3, then
        // the far part comes down over 1.5 and leaves 0 to 1.5.
        g.folds = {halfOver(), halfUp(), halfDown()};
        out.push_back(std::move(g));
    }
    { // 11
        GarmentDesign g{"Pillow Case", "pillowcase", {}, {}, {}, FabricPattern::Stripes, 60.f};
        g.outline = box({0, 0}, {2.35f, 1.65f}, 0.12f);
        // The cuff strip covers x 1.45 to 2.35 and so ends flush with the right edge.
        g.decals = {decal(box({1.9f, 0}, {0.45f, 1.65f}, 0.1f), 0.88f, 0.03f)};
        g.folds = {halfOver(), halfUp()};
        out.push_back(std::move(g));
    }
    { // 12
        GarmentDesign g{"Socks", "socks", {}, {}, {}, FabricPattern::Stripes, 58.f};
        Shape2D sock;
        sock.roundedBox({1.05f, 0.8f}, {0.55f, 1.9f}, 0.3f);
        sock.capsule({1.05f, -1.0f}, {2.0f, -1.75f}, 0.55f, Op::SmoothUnion, 0.2f);
        // A sock spans x 0.5 and up, so the pair lies apart with a gap of 1 between the legs.
        g.outline = both(sock);
        g.decals = {decal(both(box({1.05f, 2.35f}, {0.56f, 0.35f}, 0.2f)), 0.8f),
                    decal(both(dots({{2.05f, -1.8f}, {0.75f, -1.25f}}, 0.33f)), 0.86f)};
        // The tops come down over z 0.4, from 2.7 to -1.9, before the left sock is laid on the
        // right one.
        g.folds = {half(0.4f, true), side(0.f, false)};
        out.push_back(std::move(g));
    }
    { // 13
        GarmentDesign g{"Scarf", "scarf", {}, {}, {}, FabricPattern::Stripes, 62.f};
        Shape2D s;
        s.roundedBox({0, 0}, {0.75f, 2.85f}, 0.15f);
        // Five tassels sit on each end edge, half of each sticking out to z 2.99. At a spacing of
        // 0.3 and a radius of 0.14 they stay 0.02 apart, and the outer ones end at x 0.74, inside
        // the scarf's 0.75.
        for (int i = -2; i <= 2; ++i) {
            const float x = static_cast<float>(i) * 0.3f;
            s.circle({x, 2.85f}, 0.14f).circle({x, -2.85f}, 0.14f);
        }
        g.outline = s;
        g.decals = {decal(box({0, 2.45f}, {0.75f, 0.12f}, 0.f), 0.8f),
                    decal(box({0, -2.45f}, {0.75f, 0.12f}, 0.f), 0.8f)};
        g.folds = {halfDown(), halfUp(), halfDown()};
        out.push_back(std::move(g));
    }
    { // 14
        GarmentDesign g{"Apron", "apron", {}, {}, {}, FabricPattern::Checks, 62.f};
        Shape2D s;
        s.roundedBox({0, 1.6f}, {0.85f, 0.9f}, 0.15f);
        s.roundedBox({0, -1.0f}, {1.6f, 1.9f}, 0.3f, Op::SmoothUnion, 0.3f);
        // The arm cuts come before the ties, whose inner ends touch these circles and would be
        // nicked by a later cut.
        s.circle({1.6f, 1.3f}, 0.72f, Op::Subtract).circle({-1.6f, 1.3f}, 0.72f, Op::Subtract);
        // The loop's rim overlaps the bib, but its hole starts at z 2.51, just above the bib's top
        // at 2.5, so the bib stays whole.
        s.add(ring({0, 2.85f}, 0.5f, 0.34f));
        s.add(both(bar({1.5f, 0.55f}, {2.45f, 0.25f}, 0.1f)));
        g.outline = s;
        g.decals = {decal(box({0, -0.95f}, {0.95f, 0.5f}, 0.1f), 0.9f, 0.035f),
                    decal(bar({0, -0.45f}, {0, -1.45f}, 0.02f), 0.85f)};
        g.folds = topFolds();
        out.push_back(std::move(g));
    }
    { // 15
        GarmentDesign g{"Baby Onesie", "onesie", {}, {}, {}, FabricPattern::Dots, 60.f};
        Shape2D s = top({0, 0.2f}, {1.2f, 1.8f}, 0.3f,
                        sleevePolygon({{0.9f, 2.0f}, {1.7f, 1.75f}, {2.15f, 0.95f}, {1.5f, 0.7f}, {1.1f, 1.1f}}, 0.12f),
                        {0, 2.2f}, 0.5f);
        s.roundedBox({0, -1.9f}, {0.55f, 0.5f}, 0.25f, Op::SmoothUnion, 0.35f);
        g.outline = s;
        g.decals = {decal(ring({0, 2.2f}, 0.64f, 0.5f), 0.84f),
                    decal(dots({{-0.25f, -2.15f}, {0.25f, -2.15f}}, 0.08f), 0.7f)};
        g.folds = topFolds();
        out.push_back(std::move(g));
    }
    { // 16
        GarmentDesign g{"Sweater", "sweater", {}, {}, {}, FabricPattern::Ribbed, 66.f};
        g.outline =
            top({0, -0.4f}, {1.55f, 2.35f}, 0.3f, sleeveCapsule({1.4f, 1.6f}, {2.35f, -2.3f}, 0.46f), {0, 2.2f}, 0.55f);
        g.decals = {decal(ring({0, 2.2f}, 0.74f, 0.55f), 0.82f), decal(box({0, -2.55f}, {1.55f, 0.22f}), 0.84f),
                    decal(both(bar({2.15f, -1.8f}, {2.35f, -2.3f}, 0.48f)), 0.84f)};
        g.folds = topFolds();
        out.push_back(std::move(g));
    }
    { // 17
        GarmentDesign g{"Cardigan", "cardigan", {}, {}, {}, FabricPattern::Plain, 66.f};
        Shape2D s =
            top({0, -0.4f}, {1.5f, 2.35f}, 0.25f, sleeveCapsule({1.35f, 1.6f}, {2.35f, -2.2f}, 0.42f), {0, 3.5f}, 0.1f);
        // This wedge makes the V neck instead of the scoop, whose circle is again out of reach. It
        // opens at z 2.2, above the body's top at 1.95, and its tip at 0.8 is where the front line
        // drawn below begins.
        s.polygon({{-0.6f, 2.2f}, {0.6f, 2.2f}, {0.f, 0.8f}}, 0.f, Op::Subtract);
        g.outline = s;
        g.decals = {decal(bar({0, 0.75f}, {0, -2.7f}, 0.04f), 0.78f),
                    decal(dots({{0.16f, 0.4f}, {0.16f, -0.4f}, {0.16f, -1.2f}, {0.16f, -2.0f}}, 0.09f), 0.72f),
                    decal(both(box({0.8f, -1.6f}, {0.38f, 0.35f}, 0.06f)), 0.9f, 0.03f)};
        g.folds = topFolds();
        out.push_back(std::move(g));
    }
    { // 18
        GarmentDesign g{"Jeans", "jeans", {}, {}, {}, FabricPattern::Denim, 64.f};
        Shape2D s;
        s.roundedBox({0, 2.55f}, {1.35f, 0.45f}, 0.08f);
        s.add(both(sleevePolygon({{0.f, 2.3f}, {1.35f, 2.3f}, {1.5f, -3.1f}, {0.35f, -3.1f}}, 0.06f)));
        s.polygon({{-0.55f, -3.25f}, {0.55f, -3.25f}, {0.f, 0.7f}}, 0.f, Op::Subtract);
        g.outline = s;
        g.decals = {
            decal(box({0, 2.8f}, {1.37f, 0.18f}), 0.85f), decal(both(bar({0.45f, 2.15f}, {1.2f, 1.55f}, 0.03f)), 0.8f),
            decal(dots({{0, 2.8f}}, 0.08f), 0.65f), decal(both(box({0.95f, -2.95f}, {0.55f, 0.1f}, 0.02f)), 0.85f)};
        // The third line depends on the second. Folding at -0.2 leaves cloth from there to 3.0,
        // and 1.4 is the middle of that; moving one means working out the other again.
        g.folds = {side(0.f, false), half(-0.2f, false), half(1.4f, true)};
        out.push_back(std::move(g));
    }
    { // 19
        GarmentDesign g{"Tea Towel", "teatowel", {}, {}, {}, FabricPattern::Checks, 58.f};
        Shape2D s = box({0, 0}, {1.7f, 2.4f}, 0.1f);
        s.add(ring({0, 2.55f}, 0.26f, 0.14f));
        g.outline = s;
        g.decals = {decal(box({0, -2.1f}, {1.7f, 0.1f}, 0.f), 0.78f)};
        g.folds = {halfDown(), halfOver()};
        out.push_back(std::move(g));
    }
    { // 20
        GarmentDesign g{"Bandana", "bandana", {}, {}, {}, FabricPattern::Dots, 60.f};
        g.outline = box({0, 0}, {2.2f, 2.2f}, 0.08f);
        Shape2D border = box({0, 0}, {2.05f, 2.05f}, 0.05f);
        // Cutting the smaller box out of the larger leaves a frame 0.15 wide, set 0.15 in from the
        // edge.
        border.roundedBox({0, 0}, {1.9f, 1.9f}, 0.05f, Op::Subtract);
        g.decals = {decal(border, 0.82f), decal(dots({{0, 0}}, 0.5f), 0.9f, 0.05f)};
        // The far half comes down first and leaves z -2.2 to 0, so the last line at -1.1 halves
        // what remains.
        g.folds = {half(0.f, true), side(0.f, false), half(-1.1f, false)};
        out.push_back(std::move(g));
    }
    { // 21
        GarmentDesign g{"Blouse", "blouse", {}, {}, {}, FabricPattern::Dots, 65.f};
        Shape2D s = top({0, -0.3f}, {1.35f, 2.3f}, 0.25f,
                        sleevePolygon({{1.15f, 1.95f}, {2.0f, 1.7f}, {2.4f, 0.8f}, {1.7f, 0.45f}, {1.3f, 0.95f}}, 0.2f),
                        {0, 2.2f}, 0.45f);
        // A scalloped hem: circles 0.55 apart with a diameter of 0.6 just overlap, and they hang
        // to z -2.85, 0.25 below the body.
        for (int i = -2; i <= 2; ++i) s.circle({static_cast<float>(i) * 0.55f, -2.55f}, 0.3f);
        g.outline = s;
        Shape2D collar;
        collar.circle({-0.38f, 1.72f}, 0.3f).circle({0.38f, 1.72f}, 0.3f);
        g.decals = {decal(collar, 0.84f, 0.03f), decal(dots({{0, 1.2f}, {0, 0.5f}, {0, -0.2f}}, 0.07f), 0.75f)};
        g.folds = topFolds();
        out.push_back(std::move(g));
    }
    { // 22
        GarmentDesign g{"Overalls", "overalls", {}, {}, {}, FabricPattern::Denim, 64.f};
        Shape2D s;
        s.roundedBox({0, 1.3f}, {0.8f, 0.7f}, 0.12f);
        s.add(both(bar({0.55f, 1.9f}, {0.72f, 2.95f}, 0.15f)));
        // One polygon draws both legs: the point at (0, -0.6) is the crotch between the two inner
        // hems. Its top at 0.8 overlaps the bib, which starts at 0.6.
        s.polygon(
            {{-1.3f, 0.8f}, {1.3f, 0.8f}, {1.5f, -3.0f}, {0.25f, -3.0f}, {0.f, -0.6f}, {-0.25f, -3.0f}, {-1.5f, -3.0f}},
            0.06f, Op::SmoothUnion, 0.15f);
        g.outline = s;
        g.decals = {decal(box({0, 1.3f}, {0.42f, 0.32f}, 0.05f), 0.88f, 0.03f),
                    decal(dots({{0.6f, 1.85f}, {-0.6f, 1.85f}}, 0.1f), 0.7f),
                    decal(both(bar({0.95f, 0.6f}, {1.05f, -2.8f}, 0.03f)), 0.85f)};
        // The legs turn up over z -1.0, then the straps and bib come down over 1.2: a strap end at
        // 3.1 lands at -0.7, still on the folded cloth.
        g.folds = {side(0.f, false), half(-1.0f, false), half(1.2f, true)};
        out.push_back(std::move(g));
    }
    { // 23
        GarmentDesign g{"Kimono Robe", "kimono", {}, {}, {}, FabricPattern::Plain, 66.f};
        Shape2D s;
        s.roundedBox({0, -0.3f}, {1.3f, 2.6f}, 0.15f);
        s.add(both(box({1.85f, 1.2f}, {0.7f, 0.95f}, 0.2f)), Op::SmoothUnion, 0.1f);
        s.polygon({{-0.35f, 2.35f}, {0.35f, 2.35f}, {0.f, 1.6f}}, 0.f, Op::Subtract);
        g.outline = s;
        Shape2D collar;
        // The two bands cross at the front and end at different heights, so they are written out
        // one by one and not mirrored.
        collar.capsule({-0.4f, 2.3f}, {0.15f, 0.2f}, 0.1f).capsule({0.4f, 2.3f}, {-0.1f, 0.4f}, 0.1f);
        g.decals = {decal(collar, 0.8f), decal(box({0, 0.05f}, {1.32f, 0.22f}), 0.74f),
                    decal(both(box({2.45f, 1.2f}, {0.12f, 0.95f}, 0.05f)), 0.84f)};
        g.folds = sidesIn();
        g.folds.insert(g.folds.end(), {halfUp(), halfUp(), halfOver()});
        out.push_back(std::move(g));
    }
    { // 24
        GarmentDesign g{"Crop Top", "croptop", {}, {}, {}, FabricPattern::Stripes, 60.f};
        g.outline = top({0, 0.3f}, {1.35f, 1.4f}, 0.25f,
                        sleevePolygon({{1.1f, 1.7f}, {1.8f, 1.5f}, {2.2f, 0.8f}, {1.6f, 0.5f}, {1.3f, 0.85f}}, 0.1f),
                        {0, 1.95f}, 0.55f);
        g.decals = {decal(ring({0, 1.95f}, 0.7f, 0.55f), 0.85f), decal(box({0, -0.95f}, {1.35f, 0.15f}), 0.88f)};
        g.folds = {halfOver(), halfDown()};
        out.push_back(std::move(g));
    }
    { // 25
        GarmentDesign g{"Tablecloth", "tablecloth", {}, {}, {}, FabricPattern::Checks, 60.f};
        Shape2D s = box({0, 0}, {2.45f, 3.0f}, 0.1f);
        g.outline = s;
        Shape2D hem = box({0, 0}, {2.45f, 3.0f}, 0.1f);
        hem.roundedBox({0, 0}, {2.3f, 2.85f}, 0.05f, Op::Subtract);
        g.decals = {decal(hem, 0.86f)};
        // Each direction is halved twice on fixed lines: x 0 to 2.45 is left after the first fold
        // and turns at 1.225, z 0 to 3 after the second and turns at 1.5.
        g.folds = {side(0.f, false), half(0.f, false), side(1.225f, true), half(1.5f, true)};
        out.push_back(std::move(g));
    }
    // This has to wait until the list is complete, as dye and ink go by the final index.
    dyeAndInk(out);
    return out;
}

} // namespace content
