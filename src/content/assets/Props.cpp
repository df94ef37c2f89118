// The board, the nine irons, the closet, the obstacles, the gems and the "+1".

#include <cmath>

#include "content/assets/AssetBuilders.h"
#include "content/assets/GarmentBuilder.h"
#include "content/assets/MeshBuilder.h"
#include "platform/render/Primitives.h"

namespace content {

namespace {

using platform::Color;
using platform::Ease;
using platform::LoopType;
using platform::Material;
using platform::RenderMode;
using platform::Vec2;
using platform::Vec3;
using Op = Shape2D::Op;

// Models the props in code and stores their meshes, with the placement and motion data that goes
// with them, in the asset library. A prop is made by setting a colour and transform on a
// MeshBuilder, adding solids and calling build. Colour and transform stick until they are changed,
// so the order of those calls decides how a solid looks and where it lands. Small helpers give the
// shapes shared by several props, and the functions that take the library combine the results with
// hand-written sizes, markers and timings. Those numbers are not measured from the meshes, so a
// change to a shape often needs a matching change to its data.
const Color white = Color::white();
const Color metal = Color::hex(0xD8DEE6);
const Color dark = Color::hex(0x3B4058);
const Color soft = Color::hex(0xF2F2F2);

/// Iron soleplate outline: a flat back and a pointed nose towards +z.
Shape2D sole(float halfWidth, float back, float nose, float round) {
    Shape2D s;
    // The sides bulge slightly before they taper: the shoulders sit 45% of the way from back to
    // nose at 92% of the half width. For a half width of 0.55, back -0.75 and nose 0.85 that puts
    // them at x = ±0.506, z = -0.03.
    s.polygon({{-halfWidth, back},
               {halfWidth, back},
               {halfWidth * 0.92f, back + (nose - back) * 0.45f},
               {0.f, nose},
               {-halfWidth * 0.92f, back + (nose - back) * 0.45f}},
              round);
    return s;
}

// Extrudes an outline inside a square reaching `reach` to each side of the origin. The outline has
// to fit in that square; the longest nose used here ends at z = 1.1, inside the default 1.6.
void plate(MeshBuilder& b, const Shape2D& s, float y0, float y1, float reach = 1.6f) {
    b.extrude(s, {-reach, -reach}, {reach, reach}, y0, y1, 30);
}

/// A handle bar over the body: two posts and a grip between them.
void handle(MeshBuilder& b, float zBack, float zFront, float yBase, float yTop, float thickness) {
    b.setColor(dark);
    b.box({0, (yBase + yTop) * 0.5f, zBack}, {thickness, yTop - yBase, thickness});
    b.box({0, (yBase + yTop) * 0.5f, zFront}, {thickness, yTop - yBase, thickness});
    // Cylinders are built upright, so a quarter turn about x lays the grip along z, centred
    // between the posts at their top.
    b.setTransform(trs({0, yTop, (zBack + zFront) * 0.5f}, {90.f, 0.f, 0.f}));
    // The grip runs half a thickness past each post centre, flush with the posts' outer faces.
    // With posts at -0.5 and 0.3 and a thickness of 0.14 it is 0.94 long, from z = -0.57 to 0.37.
    b.cylinder({0, -(zFront - zBack) * 0.5f - thickness * 0.5f, 0}, thickness * 0.62f, thickness * 0.62f,
               zFront - zBack + thickness, 14);
    // Later solids land in the iron's own coordinates again. The dark colour is not restored, so a
    // caller must set its own before adding more.
    b.resetTransform();
}

// Wraps a finished builder as a model. The mesh name is made from m.name because `name` has been
// moved from by then. Size and steam point are stored as passed, so they need updating by hand
// when the shape changes.
IronModel iron(std::string name, MeshBuilder& b, Vec3 size, Vec3 steam) {
    IronModel m;
    m.name = std::move(name);
    m.mesh = b.build("Iron_" + m.name);
    m.mesh->setClosed(true);
    m.size = size;
    m.steamPoint = steam;
    return m;
}

// Builds the irons in list order, each in its own block with a fresh builder, so no colour or
// transform leaks from one to the next. The soles rest on y = 0 with the nose towards +z.
std::vector<IronModel> makeIrons() {
    std::vector<IronModel> out;
    { // Classic: a smooth teardrop with a grip handle and a temperature dial.
        MeshBuilder b;
        b.setColor(metal);
        // The layers stack without gaps: each plate starts at the height where the one below ends
        // (0.1, then 0.32), and the handle posts start at 0.46, the top of the last plate.
        plate(b, sole(0.55f, -0.75f, 0.85f, 0.06f), 0.f, 0.1f);
        b.setColor(white);
        plate(b, sole(0.5f, -0.7f, 0.72f, 0.08f), 0.1f, 0.32f);
        plate(b, sole(0.4f, -0.62f, 0.45f, 0.1f), 0.32f, 0.46f);
        handle(b, -0.5f, 0.3f, 0.46f, 0.8f, 0.14f);
        b.setColor(metal);
        b.cylinder({0, 0.46f, -0.15f}, 0.13f, 0.12f, 0.05f);
        out.push_back(iron("Classic", b, {1.1f, 0.8f, 1.6f}, {0, 0.05f, 0.7f}));
    }
    { // Steam station: the iron and its water tank behind it on a hose.
        MeshBuilder b;
        b.setColor(metal);
        plate(b, sole(0.5f, -0.55f, 0.9f, 0.06f), 0.f, 0.09f);
        b.setColor(white);
        plate(b, sole(0.45f, -0.5f, 0.75f, 0.1f), 0.09f, 0.36f);
        handle(b, -0.35f, 0.4f, 0.36f, 0.74f, 0.13f);
        b.setColor(soft);
        b.box({0, 0.3f, -1.25f}, {1.1f, 0.6f, 0.75f});
        b.setColor(Color::hex(0x9ED8FF));
        // The tank's side face is at x = 0.55 and this thin box spans 0.55 to 0.57, so the water
        // window stands just proud of it instead of being buried.
        b.box({0.56f, 0.33f, -1.25f}, {0.02f, 0.36f, 0.5f});
        b.setColor(dark);
        // Laid along z, the hose runs from z = -0.9 to -0.5. It starts slightly inside the tank,
        // whose front is at -0.875, and ends at the back of the body.
        b.setTransform(trs({0, 0.45f, -0.7f}, {90.f, 0.f, 0.f}));
        b.cylinder({0, -0.2f, 0}, 0.05f, 0.05f, 0.4f, 8);
        b.resetTransform();
        out.push_back(iron("Steam Station", b, {1.1f, 0.74f, 2.5f}, {0, 0.05f, 0.8f}));
    }
    { // Retro: a tall boxy body, a chrome band and a round knob.
        MeshBuilder b;
        b.setColor(metal);
        plate(b, sole(0.6f, -0.7f, 0.7f, 0.03f), 0.f, 0.14f);
        b.setColor(white);
        plate(b, sole(0.52f, -0.62f, 0.55f, 0.04f), 0.14f, 0.5f);
        b.setColor(metal);
        // The band uses an outline 0.02 larger than the body's and sits within the body's height,
        // so it shows as a raised strip all round.
        plate(b, sole(0.54f, -0.64f, 0.57f, 0.04f), 0.28f, 0.34f);
        handle(b, -0.45f, 0.2f, 0.5f, 0.85f, 0.16f);
        b.setColor(Color::hex(0xE63946));
        // The centre is 0.08 above the body's top with a radius of 0.11, so the knob sinks in by
        // 0.03 and does not float.
        b.sphere({0, 0.58f, 0.35f}, Vec3(0.11f));
        out.push_back(iron("Retro", b, {1.2f, 0.85f, 1.4f}, {0, 0.07f, 0.6f}));
    }
    { // Travel: small and round with a low folding handle.
        MeshBuilder b;
        b.setColor(metal);
        plate(b, sole(0.38f, -0.45f, 0.6f, 0.08f), 0.f, 0.08f);
        b.setColor(white);
        b.sphere({0, 0.12f, 0.02f}, {0.36f, 0.2f, 0.5f});
        b.setColor(dark);
        // The bar spans y = 0.35 to 0.41, and its top is the height given in the model's size. The
        // single post below overlaps both the bar and the round body.
        b.box({0, 0.38f, -0.05f}, {0.1f, 0.06f, 0.6f});
        b.box({0, 0.3f, -0.33f}, {0.1f, 0.16f, 0.06f});
        out.push_back(iron("Travel", b, {0.76f, 0.41f, 1.05f}, {0, 0.04f, 0.5f}));
    }
    { // Cordless: a sleek arch with the grip part of the body, on a dock plate.
        MeshBuilder b;
        b.setColor(metal);
        plate(b, sole(0.5f, -0.7f, 1.0f, 0.05f), 0.f, 0.08f);
        b.setColor(white);
        plate(b, sole(0.46f, -0.65f, 0.85f, 0.1f), 0.08f, 0.24f);
        // Just the translation has an effect here. It puts the dome's centre at the body's top, y
        // = 0.24, so with a radius of 0.42 it peaks at 0.66, the height given in the size.
        b.setTransform(trs({0, 0.24f, -0.05f}, {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}));
        b.sphere({0, 0.f, 0.f}, {0.3f, 0.42f, 0.62f}, 18, 10);
        b.resetTransform();
        b.setColor(Color::hex(0x4CC9F0));
        b.box({0, 0.62f, -0.05f}, {0.12f, 0.08f, 0.6f});
        out.push_back(iron("Cordless", b, {1.f, 0.66f, 1.7f}, {0, 0.04f, 0.9f}));
    }
    { // Steam Jet: a long pointy nose, tail fins and a racing stripe.
        MeshBuilder b;
        b.setColor(metal);
        plate(b, sole(0.48f, -0.8f, 1.1f, 0.03f), 0.f, 0.08f);
        b.setColor(white);
        plate(b, sole(0.44f, -0.75f, 0.95f, 0.05f), 0.08f, 0.3f);
        b.setColor(dark);
        // The fins start at y = 0.19, below the body's top at 0.3, so they are rooted in the body.
        b.box({0.38f, 0.34f, -0.65f}, {0.06f, 0.3f, 0.3f});
        b.box({-0.38f, 0.34f, -0.65f}, {0.06f, 0.3f, 0.3f});
        b.setColor(Color::hex(0xFFD23F));
        // The stripe's underside is exactly at the body's top, 0.3, and its 0.01 thickness lifts
        // the visible face clear of that surface.
        b.box({0, 0.305f, 0.05f}, {0.16f, 0.01f, 1.3f});
        handle(b, -0.55f, 0.25f, 0.3f, 0.7f, 0.13f);
        out.push_back(iron("Steam Jet", b, {0.96f, 0.7f, 1.9f}, {0, 0.04f, 1.0f}));
    }
    { // Antique: a solid cast wedge with a wooden loop handle.
        MeshBuilder b;
        b.setColor(Color::hex(0x8A8FA0));
        plate(b, sole(0.5f, -0.6f, 0.8f, 0.02f), 0.f, 0.3f);
        plate(b, sole(0.4f, -0.5f, 0.6f, 0.02f), 0.3f, 0.38f);
        b.setColor(Color::hex(0xB5835A));
        b.box({0, 0.55f, -0.4f}, {0.08f, 0.34f, 0.08f});
        b.box({0, 0.55f, 0.4f}, {0.08f, 0.34f, 0.08f});
        // The loop is assembled by hand because handle() would paint it dark. The grip's centre is
        // at 0.75 with a radius of 0.09, giving the 0.84 height in the size, and it runs 0.01 past
        // the posts at both ends.
        b.setTransform(trs({0, 0.75f, 0.f}, {90.f, 0.f, 0.f}));
        b.cylinder({0, -0.45f, 0}, 0.09f, 0.09f, 0.9f, 12);
        b.resetTransform();
        out.push_back(iron("Antique", b, {1.f, 0.84f, 1.4f}, {0, 0.05f, 0.7f}));
    }
    { // Bubble: a toy iron of round blobs.
        MeshBuilder b;
        b.setColor(metal);
        plate(b, sole(0.45f, -0.5f, 0.7f, 0.15f), 0.f, 0.08f);
        b.setColor(white);
        b.sphere({0, 0.2f, 0.05f}, {0.42f, 0.22f, 0.55f});
        b.setColor(Color::hex(0xFF8FAB));
        b.sphere({0, 0.5f, -0.1f}, {0.14f, 0.14f, 0.3f});
        b.sphere({0.f, 0.42f, 0.35f}, Vec3(0.09f));
        out.push_back(iron("Bubble", b, {0.9f, 0.64f, 1.2f}, {0, 0.04f, 0.6f}));
    }
    { // Pro: a big body with a water window and two buttons.
        MeshBuilder b;
        b.setColor(metal);
        plate(b, sole(0.62f, -0.85f, 0.95f, 0.05f), 0.f, 0.1f);
        b.setColor(white);
        plate(b, sole(0.58f, -0.8f, 0.8f, 0.08f), 0.1f, 0.42f);
        b.setColor(Color::hex(0x9ED8FF));
        b.box({0, 0.26f, 0.72f}, {0.4f, 0.18f, 0.06f});
        handle(b, -0.6f, 0.35f, 0.42f, 0.9f, 0.17f);
        b.setColor(Color::hex(0xFFD23F));
        // The grip's top is at about 1.005 (0.9 plus 0.62 times 0.17). Starting at 0.98 and ending
        // at 1.01, the buttons are mostly sunk in the grip with just their faces above it.
        b.cylinder({0, 0.98f, 0.15f}, 0.05f, 0.05f, 0.03f, 10);
        b.cylinder({0, 0.98f, 0.f}, 0.05f, 0.05f, 0.03f, 10);
        out.push_back(iron("Pro Steam", b, {1.24f, 1.f, 1.8f}, {0, 0.05f, 0.85f}));
    }
    return out;
}

// Describes the board seen from above, with the outline's y standing for world z. The main part is
// a rounded box from topMin to topMax.
Shape2D boardOutline(const BoardLayout& l) {
    Shape2D s;
    s.roundedBox({(l.topMin.x + l.topMax.x) * 0.5f, (l.topMin.y + l.topMax.y) * 0.5f},
                 {(l.topMax.x - l.topMin.x) * 0.5f, (l.topMax.y - l.topMin.y) * 0.5f}, 0.5f);
    // The nose starts 1 unit inside the box so that the smooth union has an overlap to blend, and
    // ends 1.6 past it. Scaling the x bounds by 0.35 narrows it towards x = 0, which keeps it
    // centred as long as the layout's bounds are symmetric about zero.
    s.polygon({{l.topMin.x, l.topMax.y - 1.f},
               {l.topMax.x, l.topMax.y - 1.f},
               {l.topMax.x * 0.35f, l.topMax.y + 1.6f},
               {l.topMin.x * 0.35f, l.topMax.y + 1.6f}},
              0.6f, Op::SmoothUnion, 0.5f);
    return s;
}

void makeBoard(AssetLibrary& lib) {
    const BoardLayout& l = lib.layout;
    const Shape2D outline = boardOutline(l);
    // The sampling area must enclose the whole outline. The far end gets 2.6 because the nose
    // reaches 1.6 beyond topMax.y, which leaves 1 for rounding and blending; the other sides get
    // 0.7.
    const Vec2 min{l.topMin.x - 0.7f, l.topMin.y - 0.7f}, max{l.topMax.x + 0.7f, l.topMax.y + 2.6f};
    MeshBuilder top;
    // The padded cover; the metal rim under it goes with the legs.
    top.extrude(outline, min, max, l.topY - 0.3f, l.topY - 0.01f, 44);
    // No colour is set on this builder, so the cover keeps the default white vertices.
    lib.board.mesh = top.build("BoardTop");
    lib.board.mesh->setClosed(true);
    MeshBuilder legs;
    legs.setColor(white);
    // The rim reuses the cover's outline and ends at topY - 0.3, where the cover begins, so the
    // two meet without a step. Change both heights together.
    legs.extrude(outline, min, max, l.topY - 0.42f, l.topY - 0.3f, 44);
    // Each side gets two bars through one centre, tilted 28 degrees either way about x, which
    // makes an X. A bar of 5.8 reaches about 1.36 in front of and behind the crossing.
    for (float side : {-1.f, 1.f}) {
        legs.setTransform(trs({side * 1.5f, l.topY - 3.2f, -0.4f}, {28.f * side, 0.f, 0.f}));
        legs.box({0, 0, 0}, {0.16f, 5.8f, 0.16f});
        legs.setTransform(trs({side * 1.5f, l.topY - 3.2f, -0.4f}, {-28.f * side, 0.f, 0.f}));
        legs.box({0, 0, 0}, {0.16f, 5.8f, 0.16f});
    }
    legs.resetTransform();
    lib.board.legsMesh = legs.build("BoardLegs");
    lib.board.legsMesh->setClosed(true);
    auto bg = platform::makePlane({60.f, 90.f}, 1, 1);
    bg->setName("Backdrop");
    lib.board.backgroundMesh = bg;
}

void makeCloset(AssetLibrary& lib) {
    // Origin at the floor in the middle of the open front, facing -z (towards the camera).
    MeshBuilder b;
    // Width, height, depth and board thickness. The boards are centred on these measures, so half
    // a thickness lies on either side: the side walls at x = ±3 have their inner faces at ±2.9,
    // and the floor's top is at 0.1.
    const float w = 6.f, h = 8.f, d = 2.2f, t = 0.2f;
    b.setColor(white);
    b.box({0, h * 0.5f, d}, {w, h, t});                    // back
    b.box({-w * 0.5f, h * 0.5f, d * 0.5f}, {t, h, d + t}); // sides
    b.box({w * 0.5f, h * 0.5f, d * 0.5f}, {t, h, d + t});
    // The extra thickness in width and depth carries the top out to the outer faces of the sides
    // and back, so the corners close.
    b.box({0, h, d * 0.5f}, {w + t, t, d + t});                  // top
    b.box({0, 0.f, d * 0.5f}, {w + t, t, d + t});                // floor
    b.box({0, h + 0.25f, d * 0.5f}, {w + 0.6f, 0.3f, d + 0.6f}); // crown
    // Heights of the shelf boards' centres, not of their surfaces. The list feeds the boards, the
    // published shelf heights, the throw targets and the linen piles, so changing a value moves
    // them together.
    const std::vector<float> shelves{2.2f, 4.4f, 6.3f};
    const float shelf = 0.14f;
    for (float y : shelves) b.box({0, y, d * 0.5f}, {w, shelf, d});
    // Open doors swung out towards the camera, each with a round knob.
    for (float side : {-1.f, 1.f}) {
        // The origin is moved to the hinge at the front corner, and the door is built from there
        // towards the middle. The 115 degree turn, mirrored by `side`, swings the free edge
        // towards -z and outwards: for the right door from x = 0 to about x = 4.3, z = -2.7.
        b.setTransform(trs({side * w * 0.5f, 0.f, 0.f}, {0.f, side * -115.f, 0.f}));
        b.box({-side * w * 0.25f, h * 0.5f, -0.08f}, {w * 0.5f, h - 0.2f, 0.14f});
        // The panel overlaps the door slab and sticks out 0.03 from its face, so the two surfaces
        // do not coincide.
        b.setColor(Color::hex(0xE0C9A6));
        b.box({-side * w * 0.25f, h * 0.5f, -0.16f}, {w * 0.5f - 0.5f, h - 0.8f, 0.04f});
        b.setColor(Color::hex(0xFFD23F));
        // The knob sits 0.35 in from the free edge. Its centre is 0.1 in front of the slab's face
        // and its radius 0.14, so it is partly sunk and looks attached.
        b.sphere({-side * (w * 0.5f - 0.35f), h * 0.5f, -0.25f}, Vec3(0.14f));
        // Without this the second door's slab would take the knob's yellow.
        b.setColor(white);
    }
    b.resetTransform();
    lib.closet.mesh = b.build("Closet");
    lib.closet.mesh->setClosed(true);
    MeshBuilder inside;
    inside.setColor(white);
    // A separate thin sheet spanning z = 2.07 to 2.09, 0.01 in front of the back wall's face at
    // 2.1, so that the two do not lie in the same plane.
    inside.box({0, h * 0.5f, d - 0.12f}, {w - 0.2f, h - 0.2f, 0.02f});
    lib.closet.insideMesh = inside.build("ClosetInside");
    lib.closet.foldPoint = {0.f, 1.2f, -2.6f};
    lib.closet.foldScale = 0.75f;
    lib.closet.shelfHeights = shelves;
    lib.closet.shelfThickness = shelf;
    // Distance from the middle to a side wall's inner face: 3 - 0.1 = 2.9.
    lib.closet.insideHalfWidth = w * 0.5f - t * 0.5f;
    lib.closet.insideDepth = d;
    lib.closet.floorTop = t * 0.5f;

    // The player's garments go on the shelf at eye height: the first lies on it, the second on
    // top of the first, the third beside them. A target is where the folded cloth's rest plane
    // lies, its slab under it.
    const float onShelf = shelves[1] + shelf * 0.5f + foldedStackDepth * lib.closet.foldScale + 0.005f;
    // Height one folded garment takes up: its stack depth plus its layers, at the closet's fold
    // scale, with 0.01 of clearance. The second target is raised by this much to rest on the first
    // garment.
    const float perGarment = (foldedStackDepth + foldedLayersHeight) * lib.closet.foldScale + 0.01f;
    lib.closet.throwTargets = {
        {-1.4f, onShelf, d * 0.5f}, {-1.4f, onShelf + perGarment, d * 0.5f}, {1.4f, onShelf, d * 0.5f}};
    lib.closet.rotationClothing = {0.f, 0.f, 0.f};

    // Folded linen already put away, in soft colours: squared piles on the other shelves.
    struct Pile {
        // `x` is the pile's middle, `shelfTop` the surface it stands on, and width and depth those
        // of the lowest piece. The number of colours, listed from the bottom up, sets how many
        // pieces there are.
        float x, shelfTop, width, depth;
        std::vector<Color> colours;
    };
    // Deeper than they look: the closet's light pales them to soft pastels.
    const Color blue = Color::hex(0x5E93CC), mint = Color::hex(0x62B47A), lilac = Color::hex(0x9576C9),
                peach = Color::hex(0xE8875F), butter = Color::hex(0xE2B645), rose = Color::hex(0xDD6A87),
                linen = Color::hex(0xC2AC8C);
    // Shelf heights mark board centres, so half a board is added to reach the surface: a pile on
    // the 2.2 shelf starts at 2.27.
    const float floorTop = t * 0.5f, top = shelf * 0.5f;
    // The 4.4 shelf is left out because the throw targets use it. New piles should stay inside
    // ±2.9, clear their neighbour and fit under the next board; three layers take 0.78.
    const std::vector<Pile> piles{
        {-1.55f, floorTop, 1.9f, 1.5f, {blue, linen, mint}},
        {1.6f, floorTop, 1.7f, 1.4f, {peach, butter}},
        {-1.75f, shelves[0] + top, 1.6f, 1.4f, {lilac, rose}},
        {1.7f, shelves[0] + top, 1.7f, 1.5f, {mint, blue, butter}},
        {-1.2f, shelves[2] + top, 1.6f, 1.4f, {butter, peach}},
        {1.3f, shelves[2] + top, 1.5f, 1.3f, {rose}},
    };
    MeshBuilder stacks;
    const float layer = 0.26f;
    for (const Pile& p : piles) {
        float y = p.shelfTop;
        // Records the pile's bounds as minimum and maximum corners, using the full size of the
        // lowest piece. The first pile gives x -2.5 to -0.6, y 0.1 to 0.88 and z 0.35 to 1.85.
        lib.closet.linenPiles.emplace_back(
            Vec3(p.x - p.width * 0.5f, y, (d - p.depth) * 0.5f),
            Vec3(p.x + p.width * 0.5f, y + layer * static_cast<float>(p.colours.size()), (d + p.depth) * 0.5f));
        for (std::size_t i = 0; i < p.colours.size(); ++i) {
            // Each folded piece a touch narrower than the one under it, squared on the pile.
            const float shrink = 0.05f * static_cast<float>(i);
            // Taking the same amount off both sizes keeps the pieces centred: the third is 0.1
            // smaller than the first and steps in 0.05 on each side.
            const float wide = p.width - shrink, deep = p.depth - shrink;
            stacks.setColor(p.colours[i]);
            // The box is 0.02 lower than its layer, which leaves a thin gap between neighbouring
            // pieces so they read as separate.
            stacks.box({p.x, y + layer * 0.5f, d * 0.5f}, {wide, layer - 0.02f, deep});
            // The fold along the front: a soft seam between the two layers of cloth.
            stacks.setColor(Color{p.colours[i].r * 0.86f, p.colours[i].g * 0.86f, p.colours[i].b * 0.86f, 1.f});
            // Centred on the piece's front face, so half of the 0.02 depth stands out and the
            // darker line shows.
            stacks.box({p.x, y + layer * 0.5f, d * 0.5f - deep * 0.5f}, {wide - 0.06f, 0.025f, 0.02f});
            y += layer;
        }
    }
    lib.closet.stacksMesh = stacks.build("ClosetStacks");
}

// Sets the fields every obstacle needs and leaves the rest at their defaults. Callers then add the
// markers, path, timing and second half that their motions call for.
ObstacleLook look(std::string name, std::vector<ObstacleMotion> motions, std::shared_ptr<platform::Mesh> mesh,
                  std::shared_ptr<Material> material, Vec3 start) {
    ObstacleLook o;
    o.name = std::move(name);
    o.motions = std::move(motions);
    o.mesh = std::move(mesh);
    o.material = std::move(material);
    o.start = start;
    return o;
}

std::shared_ptr<platform::Mesh> rollingPin() {
    MeshBuilder b;
    // The pin is modelled upright and turned to lie along x. The lift of 0.32 is just over the
    // body's radius of 0.3, so it clears the ground by 0.02.
    b.setTransform(trs({0, 0.32f, 0}, {0.f, 0.f, 90.f}));
    b.setColor(Color::hex(0xF1D3A1));
    // Body and handles meet end to end along the local axis: -1.9 to -1.3, -1.3 to 1.3 and 1.3 to
    // 1.9, for a total length of 3.8.
    b.cylinder({0, -1.3f, 0}, 0.3f, 0.3f, 2.6f, 18);
    b.setColor(Color::hex(0xC98F55));
    b.cylinder({0, -1.9f, 0}, 0.12f, 0.12f, 0.6f, 10);
    b.cylinder({0, 1.3f, 0}, 0.12f, 0.12f, 0.6f, 10);
    return b.build("RollingPin");
}

std::shared_ptr<platform::Mesh> ball(float r, Color c, const char* name) {
    MeshBuilder b;
    b.setColor(c);
    // Raising the centre by the radius puts the origin at the point where the ball touches the
    // ground.
    b.sphere({0, r, 0}, Vec3(r), 18, 12);
    b.setColor(white);
    b.sphere({r * 0.35f, r * 1.55f, -r * 0.35f}, Vec3(r * 0.18f), 8, 6);
    return b.build(name);
}

std::shared_ptr<platform::Mesh> spinBar(float length) {
    MeshBuilder b;
    b.setColor(white);
    b.box({0, 0.25f, 0}, {length, 0.22f, 0.26f});
    b.setColor(Color::hex(0xFFD23F));
    b.cylinder({0, 0.f, 0}, 0.35f, 0.3f, 0.45f, 16);
    // The end balls are centred on the bar's tips and add 0.26 each, so a length of 3.2 spans 3.72
    // overall. The hub is at the origin, so turning about y spins the bar around its middle.
    b.sphere({length * 0.5f, 0.25f, 0}, Vec3(0.26f));
    b.sphere({-length * 0.5f, 0.25f, 0}, Vec3(0.26f));
    return b.build("SpinBar");
}

std::shared_ptr<platform::Mesh> block(Vec3 size, Color c, const char* name, bool capped = true) {
    MeshBuilder b;
    b.setColor(c);
    b.box({0, size.y * 0.5f, 0}, size);
    // The cap covers 70% of the top. Blocks that carry loose bricks pass false, which leaves the
    // top bare at size.y for the stack to stand on.
    if (capped) {
        b.setColor(white);
        b.box({0, size.y + 0.03f, 0}, {size.x * 0.7f, 0.06f, size.z * 0.7f});
    }
    return b.build(name);
}

/// A small toy brick with two studs, its origin at its centre.
std::shared_ptr<platform::Mesh> toyBrick(Vec3 size, Color c, const char* name) {
    MeshBuilder b;
    b.setColor(c);
    // The box alone is centred on the origin; the studs rise above it by 35% of the brick's
    // height.
    b.box({0, 0, 0}, size);
    for (float x : {-size.x * 0.25f, size.x * 0.25f})
        b.cylinder({x, size.y * 0.5f, 0}, size.z * 0.2f, size.z * 0.2f, size.y * 0.35f, 10);
    return b.build(name);
}

/// Four bricks stacked on a block's top, two by two, the upper pair turned across.
std::vector<LoosePart> brickStack(float top, const char* name, const std::shared_ptr<Material>& look) {
    const Vec3 brickSize{0.5f, 0.22f, 0.26f};
    const Color shades[4] = {Color::hex(0xFFD23F), Color::hex(0x3D7BFF), Color::hex(0x2ED573), Color::hex(0xFF6FB5)};
    std::vector<LoosePart> parts;
    for (int i = 0; i < 4; ++i) {
        LoosePart part;
        part.mesh = toyBrick(brickSize, shades[i], name);
        part.material = look;
        // The height grows by the studs: 0.22 becomes 0.297.
        part.size = brickSize + Vec3(0.f, brickSize.y * 0.35f, 0.f);
        const float side = (i % 2 == 0) ? -0.16f : 0.16f;
        // Integer division gives the layer (0, 0, 1, 1) and the parity of i gives the side. On a
        // block 0.7 high the brick centres are at 0.81 and 1.03. The lower studs end up inside the
        // upper bricks.
        part.offset = {0.f, top + brickSize.y * (0.5f + static_cast<float>(i / 2)), side};
        parts.push_back(part);
    }
    return parts;
}

std::shared_ptr<platform::Mesh> soap() {
    MeshBuilder b;
    Shape2D s;
    s.roundedBox({0, 0}, {0.55f, 0.35f}, 0.3f);
    // The bounds leave 0.15 around the rounded box. No colour is set before this, so the bar uses
    // the builder's default white.
    b.extrude(s, {-0.7f, -0.5f}, {0.7f, 0.5f}, 0.f, 0.3f, 18);
    b.setColor(Color::hex(0xFFFFFF));
    b.sphere({0.6f, 0.45f, 0.3f}, Vec3(0.12f), 8, 6);
    b.sphere({0.75f, 0.6f, 0.1f}, Vec3(0.08f), 8, 6);
    return b.build("Soap");
}

std::shared_ptr<platform::Mesh> toyCar() {
    MeshBuilder b;
    b.setColor(white);
    b.box({0, 0.3f, 0}, {0.8f, 0.3f, 1.3f});
    b.box({0, 0.55f, -0.1f}, {0.7f, 0.25f, 0.7f});
    b.setColor(dark);
    for (float x : {-0.42f, 0.42f})
        for (float z : {-0.4f, 0.4f}) {
            // A quarter turn about z puts the axle along x. The centre height equals the wheel
            // radius, 0.18, so the wheels just touch the ground.
            b.setTransform(trs({x, 0.18f, z}, {0.f, 0.f, 90.f}));
            b.cylinder({0, -0.06f, 0}, 0.18f, 0.18f, 0.12f, 12);
        }
    b.resetTransform();
    return b.build("ToyCar");
}

std::shared_ptr<platform::Mesh> cactus() {
    MeshBuilder b;
    b.setColor(Color::hex(0xE07A5F));
    // The top radius is larger than the bottom one, so the pot flares upwards. The plant's body
    // starts at y = 0.3, inside the pot, which ends at 0.45.
    b.cylinder({0, 0, 0}, 0.32f, 0.42f, 0.45f, 16);
    b.setColor(Color::hex(0x57CC99));
    b.sphere({0, 0.85f, 0}, {0.26f, 0.55f, 0.26f});
    b.sphere({0.32f, 0.95f, 0}, {0.12f, 0.22f, 0.12f});
    b.sphere({-0.3f, 0.8f, 0}, {0.1f, 0.2f, 0.1f});
    return b.build("Cactus");
}

std::shared_ptr<platform::Mesh> brush() {
    MeshBuilder b;
    b.setColor(Color::hex(0xC98F55));
    b.box({0, 0.2f, 0}, {2.2f, 0.22f, 0.5f});
    b.setColor(white);
    // Nine tufts 0.24 apart, from x = -0.96 to 0.96. They start at the ground and overlap the
    // underside of the head at 0.09 to 0.12.
    for (int i = -4; i <= 4; ++i) b.box({static_cast<float>(i) * 0.24f, 0.06f, 0}, {0.1f, 0.12f, 0.4f});
    b.setColor(Color::hex(0xC98F55));
    // The handle begins where the head ends, at x = 1.1. The origin stays under the head, so a
    // turn about y sweeps the handle around it.
    b.box({1.6f, 0.22f, 0}, {1.0f, 0.12f, 0.18f});
    return b.build("Brush");
}

std::shared_ptr<platform::Mesh> duck() {
    MeshBuilder b;
    b.setColor(Color::hex(0xFFD93D));
    b.sphere({0, 0.3f, 0}, {0.4f, 0.3f, 0.5f});
    b.sphere({0, 0.72f, 0.25f}, Vec3(0.24f));
    b.setColor(Color::hex(0xFF9F45));
    b.sphere({0, 0.68f, 0.52f}, {0.12f, 0.05f, 0.12f}, 10, 6);
    b.setColor(dark);
    b.sphere({0.13f, 0.8f, 0.42f}, Vec3(0.04f), 6, 4);
    b.sphere({-0.13f, 0.8f, 0.42f}, Vec3(0.04f), 6, 4);
    return b.build("Duck");
}

std::shared_ptr<platform::Mesh> clothespin(const char* name) {
    MeshBuilder b;
    b.setColor(Color::hex(0xF1D3A1));
    b.box({0, 0.2f, 0.2f}, {0.3f, 0.4f, 1.6f});
    b.setColor(Color::hex(0xB8BEC9));
    // The spring lies across the pin along x. It is 0.4 long against a width of 0.3, so 0.05 shows
    // on either side.
    b.setTransform(trs({0.f, 0.2f, -0.1f}, {0.f, 0.f, 90.f}));
    b.cylinder({0, -0.2f, 0}, 0.1f, 0.1f, 0.4f, 10);
    b.resetTransform();
    return b.build(name);
}

std::shared_ptr<platform::Mesh> pinCushion() {
    MeshBuilder b;
    b.setColor(Color::hex(0xF15BB5));
    b.sphere({0, 0.3f, 0}, {0.55f, 0.32f, 0.55f});
    b.setColor(metal);
    for (int i = 0; i < 6; ++i) {
        // 1.047 is about a sixth of a full turn in radians, which spreads the six pins evenly. The
        // tilt follows the same angle, so each leans 25 degrees outwards: at angle 0 it leans
        // towards +x.
        const float a = static_cast<float>(i) * 1.047f;
        b.setTransform(
            trs({std::cos(a) * 0.25f, 0.45f, std::sin(a) * 0.25f}, {std::sin(a) * 25.f, 0.f, std::cos(a) * -25.f}));
        b.cylinder({0, 0, 0}, 0.02f, 0.02f, 0.5f, 6);
        // Placed in the pin's own tilted space just past the 0.5 shaft, so the head stays on the
        // tip whatever the lean.
        b.sphere({0, 0.52f, 0}, Vec3(0.06f), 6, 4);
    }
    b.resetTransform();
    return b.build("PinCushion");
}

std::shared_ptr<platform::Mesh> button() {
    MeshBuilder b;
    b.setColor(white);
    b.cylinder({0, 0, 0}, 0.5f, 0.5f, 0.18f, 22);
    b.setColor(Color::hex(0xDDDDDD));
    // The holes are shallow grey discs on top of the button at y = 0.18; the body itself is not
    // cut.
    for (float x : {-0.13f, 0.13f})
        for (float z : {-0.13f, 0.13f}) b.cylinder({x, 0.18f, z}, 0.06f, 0.06f, 0.02f, 8);
    return b.build("Button");
}

std::shared_ptr<platform::Mesh> hanger() {
    MeshBuilder b;
    b.setColor(white);
    b.setTransform(trs({-0.6f, 0.15f, 0.f}, {0.f, 0.f, -20.f}));
    b.box({0, 0, 0}, {1.3f, 0.1f, 0.12f});
    b.setTransform(trs({0.6f, 0.15f, 0.f}, {0.f, 0.f, 20.f}));
    b.box({0, 0, 0}, {1.3f, 0.1f, 0.12f});
    // The crossbar and the hook must not inherit the second arm's tilt.
    b.resetTransform();
    b.box({0, -0.05f, 0}, {2.4f, 0.08f, 0.12f});
    b.setColor(metal);
    b.cylinder({0, 0.35f, 0}, 0.04f, 0.04f, 0.35f, 6);
    return b.build("Hanger");
}

std::shared_ptr<platform::Mesh> fan() {
    MeshBuilder b;
    b.setColor(white);
    // Each blade starts 0.05 from the axis and reaches 1.05. Blades 120 degrees apart mean that a
    // turn of 120 degrees brings the fan back to the same appearance.
    for (int i = 0; i < 3; ++i) {
        b.setTransform(trs({0, 0.3f, 0}, {0.f, 120.f * static_cast<float>(i), 0.f}));
        b.box({0.55f, 0, 0}, {1.f, 0.08f, 0.4f});
    }
    b.resetTransform();
    b.setColor(Color::hex(0xFFD23F));
    b.cylinder({0, 0, 0}, 0.25f, 0.2f, 0.42f, 14);
    return b.build("Fan");
}

std::shared_ptr<platform::Mesh> thimble() {
    MeshBuilder b;
    b.setColor(metal);
    b.cylinder({0, 0, 0}, 0.35f, 0.3f, 0.55f, 18);
    // The ellipsoid is centred on the rim with the rim's radius of 0.3, so its upper half closes
    // the top with a dome up to y = 0.7.
    b.sphere({0, 0.55f, 0}, {0.3f, 0.15f, 0.3f}, 14, 6);
    return b.build("Thimble");
}

void makeObstacles(AssetLibrary& lib) {
    // The base materials must be in the library before this runs, since looks copy the shared
    // pointers. Obstacles with the same base therefore share one material, and changing it on one
    // changes the others.
    const auto& bad = lib.materials.badBallBase;
    const auto& good = lib.materials.goodBallBase;
    using M = ObstacleMotion;
    auto& L = lib.levelObstacles;
    {
        auto o = look("Rolling Pin", {M::UpDownLine}, rollingPin(), bad, {0.f, 0.f, -3.2f});
        o.maxMarker = {0.f, 0.f, 3.2f};
        o.durationTime = 3.2f;
        L.push_back(o);
    }
    {
        auto o = look("Spinner", {M::RotateDegrees}, spinBar(3.2f), bad, {0.f, 0.f, 0.5f});
        // Half a turn maps the two-ended bar onto itself. With linear easing and incremental
        // looping the steps join into a steady spin, without a slowdown at the seams.
        o.targetRotation = {0.f, 180.f, 0.f};
        o.durationTime = 2.6f;
        o.ease = Ease::Linear;
        o.loop = LoopType::Incremental;
        L.push_back(o);
    }
    {
        // Each block carries a stack of toy bricks that scatter when the iron bumps it.
        auto o = look("Squash Blocks", {M::Squash}, block({1.2f, 0.7f, 1.2f}, white, "SquashLeft", false), bad,
                      {-2.4f, 0.f, 0.6f});
        o.alternateMesh = block({1.2f, 0.7f, 1.2f}, white, "SquashRight", false);
        // Bricks in their own colours: a plain white material lets the vertex colours show.
        auto bricks = std::make_shared<Material>("ToyBricks", RenderMode::Opaque);
        bricks->setColor(white);
        // The first argument is the height of the block's top and has to match the 0.7 in the
        // block's size, or the bricks float or sink.
        o.looseParts = brickStack(0.7f, "SquashBrick", bricks);
        o.alternateLooseParts = brickStack(0.7f, "SquashBrick", bricks);
        o.alternateStart = {2.4f, 0.f, 0.6f};
        // The blocks are 0.6 wide from the centre, so with centres at x = -0.65 and 0.65 their
        // inner faces are 0.1 apart and do not meet.
        o.maxMarker = {-0.65f, 0.f, 0.f};
        o.minMarker = {0.65f, 0.f, 0.f};
        o.durationTime = 1.8f;
        o.ease = Ease::InOutQuad;
        L.push_back(o);
    }
    {
        auto o = look("Sliding Soap", {M::LeftRight}, soap(), good, {-2.3f, 0.f, 1.2f});
        o.maxMarker = {2.3f, 0.f, 0.f};
        o.durationTime = 2.4f;
        L.push_back(o);
    }
    {
        auto o = look("Toy Car", {M::Path}, toyCar(), bad, {-2.2f, 0.f, -2.6f});
        // The last point repeats the first, and both equal the start position, so restarting the
        // loop shows no jump.
        o.path = {{-2.2f, 0.f, -2.6f}, {-2.2f, 0.f, 2.6f}, {2.2f, 0.f, 2.6f}, {2.2f, 0.f, -2.6f}, {-2.2f, 0.f, -2.6f}};
        o.durationTime = 8.f;
        o.ease = Ease::Linear;
        o.loop = LoopType::Restart;
        L.push_back(o);
    }
    {
        auto o = look("Bouncy Ball", {M::UpDownLine, M::LeftRight}, ball(0.45f, white, "BouncyBall"), bad,
                      {-2.2f, 0.f, -2.8f});
        o.maxMarker = {2.2f, 0.f, 2.8f};
        o.durationTime = 2.8f;
        L.push_back(o);
    }
    {
        auto o = look("Cactus Pot", {M::StaticRandRange}, cactus(), bad, {1.4f, 0.f, 0.f});
        o.minMarker = {0.f, 0.f, -2.6f};
        o.maxMarker = {0.f, 0.f, 2.6f};
        L.push_back(o);
    }
    {
        auto o = look("Sweeping Brush", {M::RotateDegrees}, brush(), bad, {0.f, 0.f, -0.4f});
        o.targetRotation = {0.f, 100.f, 0.f};
        o.durationTime = 2.2f;
        o.ease = Ease::InOutSine;
        o.loop = LoopType::Yoyo;
        L.push_back(o);
    }
    {
        auto o = look("Rubber Duck", {M::Path}, duck(), good, {-2.f, 0.f, -2.4f});
        // This zigzag ends away from where it began, so it pairs with a yoyo loop that retraces
        // it; a restart would jump back.
        o.path = {{-2.f, 0.f, -2.4f}, {2.f, 0.f, -0.8f}, {-2.f, 0.f, 0.8f}, {2.f, 0.f, 2.4f}};
        o.durationTime = 5.f;
        o.ease = Ease::InOutSine;
        o.loop = LoopType::Yoyo;
        L.push_back(o);
    }
    {
        auto o = look("Clothespins", {M::Squash}, clothespin("ClothespinLeft"), bad, {-2.4f, 0.f, -1.2f});
        o.alternateMesh = clothespin("ClothespinRight");
        o.alternateStart = {2.4f, 0.f, -1.2f};
        o.maxMarker = {-0.4f, 0.f, 0.f};
        o.minMarker = {0.4f, 0.f, 0.f};
        o.durationTime = 1.5f;
        o.ease = Ease::InOutCubic;
        L.push_back(o);
    }

    auto& G = lib.generalObstacles;
    {
        auto o = look("Pin Cushion", {M::StaticRandRange}, pinCushion(), bad, {-1.3f, 0.f, 0.f});
        o.minMarker = {0.f, 0.f, -2.4f};
        o.maxMarker = {0.f, 0.f, 2.4f};
        G.push_back(o);
    }
    {
        auto o = look("Big Button", {M::UpDownLine}, button(), bad, {1.2f, 0.f, -3.f});
        o.maxMarker = {0.f, 0.f, 3.f};
        o.durationTime = 2.6f;
        G.push_back(o);
    }
    {
        auto o = look("Hanger", {M::LeftRight}, hanger(), bad, {-1.8f, 0.f, 0.8f});
        o.maxMarker = {1.8f, 0.f, 0.f};
        o.durationTime = 2.f;
        G.push_back(o);
    }
    {
        // Off to one side of the garment: a fan in the middle would leave the middle unironable.
        auto o = look("Fan", {M::RotateDegrees}, fan(), bad, {-1.3f, 0.f, 1.5f});
        // A third of a turn matches the spacing of the three blades, so the repeated steps look
        // like one even rotation.
        o.targetRotation = {0.f, 120.f, 0.f};
        o.durationTime = 2.f;
        o.ease = Ease::Linear;
        o.loop = LoopType::Incremental;
        G.push_back(o);
    }
    {
        auto o = look("Yarn Ball", {M::Path}, ball(0.5f, Color::hex(0xB983FF), "YarnBall"), bad, {0.f, 0.f, -2.6f});
        // A closed diamond: it ends on its first point, as the restarting loop needs.
        o.path = {{0.f, 0.f, -2.6f}, {2.f, 0.f, 0.f}, {0.f, 0.f, 2.6f}, {-2.f, 0.f, 0.f}, {0.f, 0.f, -2.6f}};
        o.durationTime = 6.f;
        o.ease = Ease::Linear;
        o.loop = LoopType::Restart;
        G.push_back(o);
    }
    {
        auto o = look("Squeeze Blocks", {M::Squash}, block({1.f, 0.6f, 1.6f}, white, "SqueezeLeft", false), bad,
                      {-2.4f, 0.f, 1.6f});
        o.alternateMesh = block({1.f, 0.6f, 1.6f}, white, "SqueezeRight", false);
        auto bricks = std::make_shared<Material>("ToyBricks", RenderMode::Opaque);
        bricks->setColor(white);
        // 0.6 is this block's height; keep it equal to the y of the size passed to block().
        o.looseParts = brickStack(0.6f, "SqueezeBrick", bricks);
        o.alternateLooseParts = brickStack(0.6f, "SqueezeBrick", bricks);
        o.alternateStart = {2.4f, 0.f, 1.6f};
        o.maxMarker = {-0.55f, 0.f, 0.f};
        o.minMarker = {0.55f, 0.f, 0.f};
        o.durationTime = 2.f;
        G.push_back(o);
    }
    {
        auto o = look("Thimble", {M::UpDownLine, M::LeftRight}, thimble(), bad, {2.2f, 0.f, -2.8f});
        // Start and marker are mirrored in x compared with the bouncing ball, so this one covers
        // the other diagonal, from (2.2, -2.8) to (-2.2, 2.8) in x and z.
        o.maxMarker = {-2.2f, 0.f, 2.8f};
        o.durationTime = 3.4f;
        G.push_back(o);
    }
}

void makeGems(AssetLibrary& lib) {
    struct Cut {
        const char* name;
        unsigned colour;
    };
    // The position in this table selects the shape in the switch below, so entry 4 has to stay the
    // heart and entry 8 the coin. Adding a gem means changing the table, the loop bound and the
    // switch; an index without its own case gets the crystal.
    const Cut cuts[] = {{"Diamond", 0x9EEBFF}, {"Ruby", 0xFF4D6D},   {"Emerald", 0x2ED573},  {"Sapphire", 0x3D7BFF},
                        {"Heart", 0xFF6FB5},   {"Star", 0xFFD23F},   {"Amethyst", 0xB983FF}, {"Topaz", 0xFF9F45},
                        {"Coin", 0xFFC93C},    {"Crystal", 0x7CFFCB}};
    for (int i = 0; i < 10; ++i) {
        MeshBuilder b;
        b.setColor(white);
        switch (i) {
        case 0: b.gem(8, 0.34f, 0.2f, 0.62f, 0.5f, 0.05f); break;
        // A table radius of 0 closes the top to a point, so this cut is a double pyramid with four
        // sides.
        case 1: b.gem(4, 0.34f, 0.f, 0.7f, 0.38f, 0.05f); break;
        case 2: b.gem(6, 0.3f, 0.2f, 0.55f, 0.42f, 0.12f); break;
        case 3: b.gem(12, 0.33f, 0.18f, 0.6f, 0.48f, 0.06f); break;
        case 4: {
            Shape2D heart;
            heart.circle({-0.15f, 0.08f}, 0.19f).circle({0.15f, 0.08f}, 0.19f);
            heart.polygon({{-0.33f, 0.f}, {0.33f, 0.f}, {0.f, -0.36f}}, 0.03f);
            // The outline lies flat after extrusion. Turning it -90 degrees about x makes its
            // second axis point up and its thickness run along z. The lift of 0.4 leaves the tip,
            // at -0.36, just above the ground.
            b.setTransform(trs({0, 0.4f, 0}, {-90.f, 0.f, 0.f}));
            b.extrude(heart, {-0.45f, -0.45f}, {0.45f, 0.4f}, -0.1f, 0.1f, 24);
            b.resetTransform();
            break;
        }
        case 5: {
            Shape2D star;
            std::vector<Vec2> pts;
            for (int k = 0; k < 10; ++k) {
                // Starts at a quarter turn so the first tip points straight up, then steps 36
                // degrees. Even points lie on the outer radius, odd ones on the inner: k = 0 gives
                // (0, 0.4), k = 1 about (-0.10, 0.14).
                const float a = 1.5708f + 3.14159f * static_cast<float>(k) / 5.f;
                const float r = k % 2 == 0 ? 0.4f : 0.17f;
                pts.emplace_back(std::cos(a) * r, std::sin(a) * r);
            }
            star.polygon(pts, 0.02f);
            b.setTransform(trs({0, 0.42f, 0}, {-90.f, 0.f, 0.f}));
            b.extrude(star, {-0.45f, -0.45f}, {0.45f, 0.45f}, -0.09f, 0.09f, 24);
            b.resetTransform();
            break;
        }
        case 6: b.gem(5, 0.32f, 0.f, 0.75f, 0.4f, 0.05f); break;
        case 7: b.gem(3, 0.38f, 0.16f, 0.55f, 0.45f, 0.08f); break;
        case 8:
            // Stands the coin on its edge with its faces towards ±z; the lowest point is at 0.4 -
            // 0.34 = 0.06.
            b.setTransform(trs({0, 0.4f, 0}, {90.f, 0.f, 0.f}));
            b.cylinder({0, -0.05f, 0}, 0.34f, 0.34f, 0.1f, 24);
            b.resetTransform();
            break;
        default:
            b.cylinder({0, 0.05f, 0}, 0.18f, 0.18f, 0.45f, 6);
            // The cone starts at y = 0.5, where the prism ends, with the same radius and six
            // segments, so the facets line up.
            b.cylinder({0, 0.5f, 0}, 0.18f, 0.f, 0.25f, 6);
            break;
        }
        GemLook g;
        g.name = cuts[i].name;
        g.mesh = b.build(std::string("Gem_") + cuts[i].name);
        g.material = std::make_shared<Material>(std::string("gem") + cuts[i].name, RenderMode::Opaque);
        // Each gem has its own material holding its tint, while the mesh vertices stay white;
        // recolouring one gem does not affect the others.
        g.material->setColor(Color::hex(cuts[i].colour));
        // The y value cycles through 420, 460 and 500, and odd gems also get 60 about z, so
        // neighbours do not turn alike.
        g.RotateOBJ = {0.f, 420.f + 40.f * static_cast<float>(i % 3), i % 2 == 0 ? 0.f : 60.f};
        // Two staggered columns of five across the garment area.
        const int col = i % 2, row = i / 2;
        // Odd rows shift 0.4 in x and the right column 0.6 in z, which breaks up the grid. Gem 3
        // is in column 1, row 1: x = 1.2 + 0.4 = 1.6, z = -3 + 1.5 + 0.6 = -0.9.
        g.position = {(col == 0 ? -1.2f : 1.2f) + (row % 2 == 0 ? 0.f : 0.4f), 0.05f,
                      -3.f + 1.5f * static_cast<float>(row) + (col == 0 ? 0.f : 0.6f)};
        lib.gems.push_back(std::move(g));
    }
}

void makePlusOne(AssetLibrary& lib) {
    Shape2D glyph;
    // Two crossed bars with the same centre form the plus; the stem, flag and foot added below
    // overlap and merge into the digit.
    glyph.roundedBox({-0.42f, 0.f}, {0.3f, 0.09f}, 0.09f).roundedBox({-0.42f, 0.f}, {0.09f, 0.3f}, 0.09f);
    glyph.roundedBox({0.33f, 0.f}, {0.1f, 0.42f}, 0.06f);
    glyph.polygon({{0.23f, 0.42f}, {0.05f, 0.26f}, {0.1f, 0.18f}, {0.3f, 0.3f}}, 0.03f);
    glyph.roundedBox({0.33f, -0.38f}, {0.22f, 0.06f}, 0.05f);
    MeshBuilder b;
    b.setColor(white);
    // The glyph lies flat with its upper side towards +z and is 0.12 thick. The bounds leave at
    // least 0.1 around it and need widening if the glyph grows.
    b.extrude(glyph, {-0.85f, -0.55f}, {0.65f, 0.55f}, 0.f, 0.12f, 36);
    lib.plusOne.mesh = b.build("PlusOne");
}

} // namespace

// Expects the board layout and the ball base materials to be in the library already. The steps do
// not read each other's results, so their order is free. The irons are replaced on a repeated
// call, but obstacles, gems and linen piles are appended, so calling this twice on one library
// would duplicate them.
void buildProps(AssetLibrary& lib) {
    lib.irons = makeIrons();
    makeBoard(lib);
    makeCloset(lib);
    makeObstacles(lib);
    makeGems(lib);
    makePlusOne(lib);
    lib.unitCube = platform::makeBox(Vec3(1.f));
    lib.unitQuad = platform::makePlane({1.f, 1.f});
}

} // namespace content
