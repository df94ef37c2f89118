#include "content/assets/GarmentBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "content/assets/FastMath.h"
#include "content/assets/FlatMesher.h"

namespace content {

using platform::Color;
using platform::Rgba8;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr int meshCells = 40;
constexpr int textureSize = 256;
constexpr int iconSize = 128;

/// Small deterministic generator (the engine's Random belongs to a running engine).
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state(seed * 2654435761u + 1u) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state & 0xFFFFFFu) / static_cast<float>(0x1000000);
    }
    float range(float a, float b) { return a + (b - a) * next(); }

private:
    std::uint32_t state;
};

float smooth01(float t) {
    t = std::clamp(t, 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

/// A box around the outline (its primitives' boxes, inside the garment limits), with a small
/// margin so the rim texels are clean.
void outlineBounds(const Shape2D& shape, Vec2& min, Vec2& max) {
    shape.bounds(min, max);
    min = glm::max(min - Vec2(0.08f), Vec2(-garmentHalfWidth, -garmentHalfDepth));
    max = glm::min(max + Vec2(0.08f), Vec2(garmentHalfWidth, garmentHalfDepth));
}

Shape2D clipped(const GarmentDesign& design) {
    Shape2D s = design.outline;
    s.roundedBox({0, 0}, {garmentHalfWidth, garmentHalfDepth}, 0.f, Shape2D::Op::Intersect);
    return s;
}

/// The print at a point: how much of the ink covers it (0 to 1) and a tonal shade on top.
struct Print {
    float ink = 0.f;
    float shade = 1.f;
};

Print patternAt(FabricPattern pattern, Vec2 p) {
    switch (pattern) {
    case FabricPattern::Plain: return {0.f, 1.f};
    case FabricPattern::Stripes: {
        // Bold stripes a third of their period wide, edges soft over a texel or two.
        const float s = 0.5f + 0.5f * fastSin(p.y * 17.f);
        return {smooth01((s - 0.66f) * 9.f), 1.f};
    }
    case FabricPattern::Checks: {
        // A plaid: bands both ways, darker where they cross, and a thin line between them.
        const float a = smooth01((0.5f + 0.5f * fastSin(p.x * 9.f) - 0.55f) * 7.f);
        const float b = smooth01((0.5f + 0.5f * fastSin(p.y * 9.f) - 0.55f) * 7.f);
        const float line = smooth01((0.5f + 0.5f * fastSin(p.x * 27.f + 1.f) - 0.9f) * 12.f);
        return {std::min(1.f, 0.45f * a + 0.45f * b + 0.35f * a * b + 0.25f * line), 1.f};
    }
    case FabricPattern::Dots: {
        const Vec2 cell = p / 0.42f;
        const Vec2 f = cell - glm::floor(cell) - Vec2(0.5f);
        const float d = glm::length(f) * 0.42f;
        return {smooth01((0.085f - d) / 0.012f + 0.5f), 1.f};
    }
    case FabricPattern::Ribbed: return {0.f, 0.92f + 0.08f * fastSin(p.x * 55.f)};
    case FabricPattern::Denim:
        // A twill: diagonal lines of ink over the whole cloth, a little uneven.
        return {0.45f + 0.25f * fastSin((p.x + p.y) * 70.f) + 0.08f * fastSin(p.x * 13.f + p.y * 7.f), 1.f};
    }
    return {};
}

struct Crease {
    Vec2 centre, dir;
    float halfLength, width, depth, bend;
};

std::vector<Crease> makeCreases(Vec2 min, Vec2 max, std::uint32_t seed) {
    Dice dice(seed);
    std::vector<Crease> out;
    // Long soft folds across the cloth and a few short sharp ones, like a garment out of the basket.
    for (int i = 0; i < 14; ++i) {
        const bool sharp = i >= 10;
        const float angle = dice.range(0.f, 3.14159f);
        out.push_back({{dice.range(min.x, max.x), dice.range(min.y, max.y)},
                       {std::cos(angle), std::sin(angle)},
                       sharp ? dice.range(0.4f, 0.9f) : dice.range(1.f, 2.2f),
                       sharp ? dice.range(0.05f, 0.08f) : dice.range(0.12f, 0.24f),
                       sharp ? dice.range(0.35f, 0.55f) : dice.range(0.25f, 0.5f),
                       dice.range(-0.25f, 0.25f)});
    }
    return out;
}

/// How deep in a crease a point lies: 0 flat, up to about 1.
float wrinkleDepth(const std::vector<Crease>& creases, Vec2 p) {
    float sum = 0.f;
    for (const Crease& c : creases) {
        const Vec2 q = p - c.centre;
        const float along = glm::dot(q, c.dir);
        if (std::abs(along) > c.halfLength) continue;
        // Bent a little, so folds curve like cloth rather than ruled lines.
        const float across = ((q.x * c.dir.y - q.y * c.dir.x) - c.bend * along * along) / c.width;
        if (std::abs(across) > 3.f) continue;
        const float taper = smooth01((c.halfLength - std::abs(along)) / (c.halfLength * 0.6f));
        // A valley with a faint shoulder on one side, as a pressed-in fold has.
        const float shoulder = across - 1.3f;
        sum += c.depth * taper * (std::exp(-across * across) - 0.25f * std::exp(-shoulder * shoulder));
    }
    // A soft crumple everywhere, so even the flat parts look unironed.
    sum += 0.12f * (0.5f + 0.5f * fastSin(p.x * 5.3f + fastSin(p.y * 3.1f) * 1.7f)) *
           (0.5f + 0.5f * fastSin(p.y * 4.7f + p.x * 1.3f));
    return std::clamp(sum, 0.f, 1.f);
}

float decalShade(const std::vector<GarmentDecal>& decals, const std::vector<std::pair<Vec2, Vec2>>& boxes, Vec2 p,
                 float texel) {
    float shade = 1.f;
    for (std::size_t i = 0; i < decals.size(); ++i) {
        const GarmentDecal& d = decals[i];
        if (p.x < boxes[i].first.x || p.y < boxes[i].first.y || p.x > boxes[i].second.x || p.y > boxes[i].second.y)
            continue;
        const float dist = d.shape.distance(p);
        float cover;
        if (d.outline > 0.f)
            cover = std::clamp(0.5f - (std::abs(dist) - d.outline * 0.5f) / texel, 0.f, 1.f);
        else
            cover = std::clamp(0.5f - dist / texel, 0.f, 1.f);
        shade *= 1.f - (1.f - d.shade) * cover;
    }
    return shade;
}

std::shared_ptr<platform::Sprite> makeIcon(const Shape2D& shape, const GarmentDesign& design,
                                           const std::vector<std::pair<Vec2, Vec2>>& boxes, Vec2 min, Vec2 max) {
    auto tex = std::make_shared<platform::Texture>(iconSize, iconSize, Rgba8{255, 255, 255, 0});
    tex->setName(design.key + "_icon");
    tex->setWrap(platform::TextureWrap::Clamp);
    const Vec2 size = max - min;
    const float unitsPerPixel = std::max(size.x, size.y) / (static_cast<float>(iconSize) - 12.f);
    const Vec2 centre = (min + max) * 0.5f;
    std::vector<Rgba8> px(static_cast<std::size_t>(iconSize * iconSize));
    for (int y = 0; y < iconSize; ++y)
        for (int x = 0; x < iconSize; ++x) {
            const Vec2 p = centre + Vec2(static_cast<float>(x) + 0.5f - iconSize * 0.5f,
                                         static_cast<float>(y) + 0.5f - iconSize * 0.5f) *
                                        unitsPerPixel;
            const float d = shape.distance(p) / unitsPerPixel;
            const float alpha = std::clamp(0.5f - d, 0.f, 1.f);
            Rgba8& out = px[static_cast<std::size_t>(y * iconSize + x)];
            if (alpha <= 0.f) {
                out = {255, 255, 255, 0};
                continue;
            }
            // A grey rim three pixels wide, then the white cloth with its details lightly drawn.
            const float rim = std::clamp(d + 3.5f, 0.f, 1.f);
            float shade = 1.f - 0.28f * rim;
            if (rim < 1.f) shade *= 1.f - (1.f - decalShade(design.decals, boxes, p, unitsPerPixel)) * 0.8f;
            out = {byte(shade), byte(shade), byte(shade), byte(alpha)};
        }
    tex->setPixels({0, 0, iconSize, iconSize}, px);
    return std::make_shared<platform::Sprite>(tex);
}

} // namespace

GarmentAsset buildGarment(const GarmentDesign& design, std::uint32_t seed) {
    GarmentAsset g;
    g.name = design.name;
    g.key = design.key;
    g.percentageForCompletion = design.percentageForCompletion;
    const Shape2D shape = clipped(design);
    outlineBounds(shape, g.uvAreaMin, g.uvAreaMax);

    const DistanceGrid grid = sampleShape(shape, g.uvAreaMin, g.uvAreaMax, meshCells);
    g.mesh = toFlatMesh(meshGrid(grid), g.uvAreaMin, g.uvAreaMax, 0.f, design.key.c_str());
    // Between grid corners the distance is read bilinearly; only near the outline, where the
    // hem and the rim shading need it, is it worked out exactly.
    auto gridDistance = [&grid](Vec2 p) {
        const Vec2 f = (p - grid.min) / grid.step;
        const int i = std::clamp(static_cast<int>(f.x), 0, grid.nx - 1),
                  j = std::clamp(static_cast<int>(f.y), 0, grid.nz - 1);
        const float u = std::clamp(f.x - static_cast<float>(i), 0.f, 1.f),
                    v = std::clamp(f.y - static_cast<float>(j), 0.f, 1.f);
        const int stride = grid.nx + 1;
        auto at = [&](int x, int y) { return grid.d[static_cast<std::size_t>(y * stride + x)]; };
        return (at(i, j) * (1.f - u) + at(i + 1, j) * u) * (1.f - v) +
               (at(i, j + 1) * (1.f - u) + at(i + 1, j + 1) * u) * v;
    };
    std::vector<std::pair<Vec2, Vec2>> decalBoxes;
    for (const GarmentDecal& d : design.decals) {
        Vec2 lo, hi;
        d.shape.bounds(lo, hi);
        decalBoxes.emplace_back(lo - Vec2(d.outline + 0.05f), hi + Vec2(d.outline + 0.05f));
    }

    // Mask, fabric and wrinkles share one pass over the texels.
    g.maskSize = textureSize;
    const std::size_t texels = static_cast<std::size_t>(textureSize * textureSize);
    g.clothMask.assign(texels, 0);
    std::vector<Rgba8> main(texels), normals(texels);
    std::vector<float> height(texels, 0.f);
    const Vec2 span = g.uvAreaMax - g.uvAreaMin;
    const Vec2 texel = span / static_cast<float>(textureSize);
    const float texelSize = std::max(texel.x, texel.y);
    const std::vector<Crease> creases = makeCreases(g.uvAreaMin, g.uvAreaMax, seed);
    int cloth = 0;
    for (int y = 0; y < textureSize; ++y)
        for (int x = 0; x < textureSize; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * textureSize + x);
            const Vec2 p = g.uvAreaMin + Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) * texel;
            float d = gridDistance(p);
            if (std::abs(d) < 0.35f) d = shape.distance(p);
            if (d < 0.f) {
                g.clothMask[i] = 1;
                ++cloth;
            }
            if (d > texelSize * 2.f) {
                main[i] = {255, 255, 255, 255};
                continue;
            }
            const Print print = patternAt(design.pattern, p);
            float shade = print.shade * decalShade(design.decals, decalBoxes, p, texelSize);
            // A stitched hem just inside the edge, and the rim a touch darker.
            shade *= 1.f - 0.1f * std::clamp(1.f - std::abs(d + 0.11f) / 0.018f, 0.f, 1.f);
            shade *= 0.93f + 0.07f * smooth01(-d / 0.12f);
            const float w = wrinkleDepth(creases, p) * smooth01(-d / 0.05f + 1.f);
            height[i] = w;
            const Vec3 fabric = glm::mix(design.dye, design.dye * design.ink, print.ink) * shade;
            main[i] = {byte(fabric.x), byte(fabric.y), byte(fabric.z), 255};
        }
    g.clothShare = static_cast<float>(cloth) / static_cast<float>(texels);
    for (int y = 0; y < textureSize; ++y)
        for (int x = 0; x < textureSize; ++x) {
            auto at = [&](int xx, int yy) {
                xx = std::clamp(xx, 0, textureSize - 1);
                yy = std::clamp(yy, 0, textureSize - 1);
                return height[static_cast<std::size_t>(yy * textureSize + xx)];
            };
            const float dx = at(x + 1, y) - at(x - 1, y);
            const float dy = at(x, y + 1) - at(x, y - 1);
            // A crease is a dip: the surface slopes towards where the depth grows.
            const Vec3 n = glm::normalize(Vec3(dx * 2.5f, dy * 2.5f, 1.f));
            const std::size_t i = static_cast<std::size_t>(y * textureSize + x);
            normals[i] = {byte(n.x * 0.5f + 0.5f), byte(n.y * 0.5f + 0.5f), byte(n.z * 0.5f + 0.5f),
                          byte(1.f - 0.75f * height[i])};
        }
    g.mainTexture = std::make_shared<platform::Texture>(textureSize, textureSize);
    g.mainTexture->setName(design.key + "_fabric");
    g.mainTexture->setWrap(platform::TextureWrap::Clamp);
    g.mainTexture->setPixels({0, 0, textureSize, textureSize}, main);
    g.wrinkleNormals = std::make_shared<platform::Texture>(textureSize, textureSize);
    g.wrinkleNormals->setName(design.key + "_wrinkles");
    g.wrinkleNormals->setWrap(platform::TextureWrap::Clamp);
    g.wrinkleNormals->setPixels({0, 0, textureSize, textureSize}, normals);

    g.material = std::make_shared<platform::Material>(design.key, platform::RenderMode::Cloth);
    g.material->setMainTexture(g.mainTexture);
    g.material->setWrinkleMap(g.wrinkleNormals);
    g.icon = makeIcon(shape, design, decalBoxes, g.uvAreaMin, g.uvAreaMax);
    g.folding = buildFolding(design, g.uvAreaMin, g.uvAreaMax);
    return g;
}

namespace {

/// A fold line as seen in rest space by one panel: the moving side is sign * (coord - at) > 0.
struct Line {
    bool alongZ;
    float at;
    float sign;
};

Line reflect(Line line, const GarmentFold& by) {
    if (line.alongZ == by.alongZ) {
        line.at = 2.f * by.at - line.at;
        line.sign = -line.sign;
    }
    return line;
}

struct Cell {
    std::vector<int> chain;                   // folds that move it, in folding order
    std::vector<std::pair<Line, bool>> sides; // rest-space half-planes: (line, on the moving side)
};

constexpr float foldSeconds = 0.5f;
constexpr float backOffset = 0.004f;
/// The folded garment's slab: inset from the folded outline so it never shows past the cloth,
/// and thicker the more layers lie on one another.
constexpr float stackInset = 0.07f;
constexpr float stackGap = 0.012f;
constexpr float stackThickness = foldedStackDepth - stackGap;

float hingeHeight(int fold) { return 0.006f + 0.008f * static_cast<float>(fold); }

/// Where a rest-space point lies once the folds of `chain` have turned it over, in order.
Vec2 folded(Vec2 p, const std::vector<int>& chain, const std::vector<GarmentFold>& folds) {
    for (int k : chain) {
        const GarmentFold& f = folds[static_cast<std::size_t>(k)];
        float& c = f.alongZ ? p.y : p.x;
        c = 2.f * f.at - c;
    }
    return p;
}

/// A box below the rest plane, all of it carried by one bone; its uvs are the cloth's own
/// planar ones, pulled a little inside so its sides wear the fabric rather than the hem.
std::shared_ptr<platform::Mesh> stackSlab(const std::string& name, Vec2 min, Vec2 max, float thickness, Vec2 uvMin,
                                          Vec2 uvMax) {
    const Vec2 span = uvMax - uvMin;
    const Vec2 inner0 = min + Vec2(0.12f), inner1 = glm::max(max - Vec2(0.12f), inner0);
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;
    const float y0 = -stackGap - thickness, y1 = -stackGap;
    auto face = [&](Vec3 n, std::array<Vec3, 4> corners) {
        const auto base = static_cast<std::uint32_t>(positions.size());
        for (const Vec3& c : corners) {
            positions.push_back(c);
            normals.push_back(n);
            const Vec2 at = glm::clamp(Vec2(c.x, c.z), inner0, inner1);
            uvs.push_back(glm::clamp((at - uvMin) / span, Vec2(0.f), Vec2(1.f)));
        }
        // Wound so the face looks along its normal.
        const Vec3 e1 = corners[1] - corners[0], e2 = corners[2] - corners[0];
        if (glm::dot(glm::cross(e1, e2), n) > 0.f)
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    };
    const float x0 = min.x, x1 = max.x, z0 = min.y, z1 = max.y;
    face({0, 1, 0}, {Vec3(x0, y1, z0), Vec3(x1, y1, z0), Vec3(x1, y1, z1), Vec3(x0, y1, z1)});
    face({0, -1, 0}, {Vec3(x0, y0, z0), Vec3(x1, y0, z0), Vec3(x1, y0, z1), Vec3(x0, y0, z1)});
    face({0, 0, -1}, {Vec3(x0, y0, z0), Vec3(x1, y0, z0), Vec3(x1, y1, z0), Vec3(x0, y1, z0)});
    face({0, 0, 1}, {Vec3(x0, y0, z1), Vec3(x1, y0, z1), Vec3(x1, y1, z1), Vec3(x0, y1, z1)});
    face({-1, 0, 0}, {Vec3(x0, y0, z0), Vec3(x0, y1, z0), Vec3(x0, y1, z1), Vec3(x0, y0, z1)});
    face({1, 0, 0}, {Vec3(x1, y0, z0), Vec3(x1, y1, z0), Vec3(x1, y1, z1), Vec3(x1, y0, z1)});
    auto mesh = std::make_shared<platform::Mesh>(name);
    const std::size_t count = positions.size();
    mesh->setPositions(std::move(positions));
    mesh->setNormals(std::move(normals));
    mesh->setUvs(std::move(uvs));
    platform::BoneWeights w;
    w.bones[0] = 0;
    w.weights[0] = 1.f;
    mesh->setBoneWeights(std::vector<platform::BoneWeights>(count, w));
    mesh->setTriangles(std::move(indices));
    return mesh;
}

/// The fold lines with every placed one worked out from the box of cloth the taps before it
/// leave (the garment's own box at first; a tap's folds all see the box it starts from).
std::vector<GarmentFold> placeFolds(std::vector<GarmentFold> folds, Vec2 lo, Vec2 hi) {
    Vec2 stepLo = lo, stepHi = hi;
    for (GarmentFold& f : folds) {
        if (!f.withPrevious) {
            stepLo = lo;
            stepHi = hi;
        }
        const int axis = f.alongZ ? 1 : 0;
        const float a = stepLo[axis], b = stepHi[axis];
        if (f.place == FoldAt::Middle) f.at = (a + b) * 0.5f;
        if (f.place == FoldAt::Third) f.at = f.movePositive ? b - (b - a) / 3.f : a + (b - a) / 3.f;
        // What stays keeps its side of the line; what moves lands mirrored on it.
        if (f.movePositive) {
            lo[axis] = std::min(lo[axis], 2.f * f.at - hi[axis]);
            hi[axis] = std::min(hi[axis], f.at);
        } else {
            hi[axis] = std::max(hi[axis], 2.f * f.at - lo[axis]);
            lo[axis] = std::max(lo[axis], f.at);
        }
    }
    return folds;
}

} // namespace

FoldingAsset buildFolding(const GarmentDesign& design, Vec2 uvMin, Vec2 uvMax) {
    FoldingAsset out;
    const Shape2D shape = clipped(design);
    const DistanceGrid garmentGrid = sampleShape(shape, uvMin, uvMax, meshCells);
    Vec2 clothLo(1e9f), clothHi(-1e9f);
    for (const Vec2& p : meshGrid(garmentGrid).points) {
        clothLo = glm::min(clothLo, p);
        clothHi = glm::max(clothHi, p);
    }
    // Cells come from every fold splitting every cell; empty ones are dropped below.
    const std::vector<GarmentFold> folds = placeFolds(design.folds, clothLo, clothHi);

    std::vector<Cell> cells{Cell{}};
    for (int k = 0; k < static_cast<int>(folds.size()); ++k) {
        const GarmentFold& f = folds[static_cast<std::size_t>(k)];
        std::vector<Cell> next;
        for (const Cell& c : cells) {
            Line line{f.alongZ, f.at, f.movePositive ? 1.f : -1.f};
            for (auto it = c.chain.rbegin(); it != c.chain.rend(); ++it)
                line = reflect(line, folds[static_cast<std::size_t>(*it)]);
            Cell stays = c, moves = c;
            stays.sides.emplace_back(line, false);
            moves.sides.emplace_back(line, true);
            moves.chain.push_back(k);
            next.push_back(std::move(stays));
            next.push_back(std::move(moves));
        }
        cells = std::move(next);
    }

    // Nodes: the root, then one per distinct chain suffix (a fold node hangs under the node of
    // the folds that come after it, so later folds carry the panels folded before them).
    out.nodes.push_back({"", -1, Vec3(0.f)});
    std::map<std::vector<int>, int> nodeOf; // reversed chain -> node
    std::vector<Vec3> pivotOf{Vec3(0.f)};
    auto nodeFor = [&](const std::vector<int>& chain) {
        int parent = 0;
        std::vector<int> key;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            key.push_back(*it);
            auto found = nodeOf.find(key);
            if (found != nodeOf.end()) {
                parent = found->second;
                continue;
            }
            const GarmentFold& f = folds[static_cast<std::size_t>(*it)];
            const Vec3 pivot = f.alongZ ? Vec3(0.f, hingeHeight(*it), f.at) : Vec3(f.at, hingeHeight(*it), 0.f);
            const int id = static_cast<int>(out.nodes.size());
            out.nodes.push_back(
                {"fold" + std::to_string(*it + 1), parent, pivot - pivotOf[static_cast<std::size_t>(parent)]});
            pivotOf.push_back(pivot);
            nodeOf.emplace(key, id);
            parent = id;
        }
        return parent;
    };

    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    std::vector<platform::BoneWeights> weights;
    std::vector<std::uint32_t> indices;
    const Vec2 span = uvMax - uvMin;
    Vec2 foldedMin(1e9f), foldedMax(-1e9f);
    for (const Cell& c : cells) {
        // The panel: the garment cut by the cell's half-planes (exact on a grid: they are linear).
        DistanceGrid panel = garmentGrid;
        for (int j = 0; j <= panel.nz; ++j)
            for (int i = 0; i <= panel.nx; ++i) {
                const Vec2 p = panel.corner(i, j);
                float& d = panel.d[static_cast<std::size_t>(j * (panel.nx + 1) + i)];
                for (const auto& [line, moving] : c.sides) {
                    const float s = moving ? line.sign : -line.sign; // inside: s * (coord - at) > 0
                    d = std::max(d, -s * ((line.alongZ ? p.y : p.x) - line.at));
                }
            }
        const FlatMesh flat = meshGrid(panel);
        if (flat.triangles.empty() || flat.area() < 0.01f) continue;
        for (const Vec2& p : flat.points) {
            const Vec2 q = folded(p, c.chain, folds);
            foldedMin = glm::min(foldedMin, q);
            foldedMax = glm::max(foldedMax, q);
        }
        const int node = nodeFor(c.chain);
        auto bone = static_cast<std::uint16_t>(out.boneNodes.size());
        out.boneNodes.push_back(node);
        platform::BoneWeights w;
        w.bones[0] = bone;
        w.weights[0] = 1.f;
        for (int face = 0; face < 2; ++face) {
            const auto base = static_cast<std::uint32_t>(positions.size());
            const float y = face == 0 ? 0.f : -backOffset;
            for (const Vec2& p : flat.points) {
                positions.emplace_back(p.x, y, p.y);
                normals.emplace_back(0.f, face == 0 ? 1.f : -1.f, 0.f);
                uvs.push_back(glm::clamp((p - uvMin) / span, Vec2(0.f), Vec2(1.f)));
                weights.push_back(w);
            }
            for (std::size_t t = 0; t + 2 < flat.triangles.size(); t += 3) {
                const std::uint32_t a = base + flat.triangles[t], b = base + flat.triangles[t + 1],
                                    cc = base + flat.triangles[t + 2];
                if (face == 0)
                    indices.insert(indices.end(), {a, b, cc});
                else
                    indices.insert(indices.end(), {a, cc, b});
            }
        }
    }
    out.mesh = std::make_shared<platform::Mesh>(design.key + "_folding");
    out.mesh->setPositions(std::move(positions));
    out.mesh->setNormals(std::move(normals));
    out.mesh->setUvs(std::move(uvs));
    out.mesh->setBoneWeights(std::move(weights));
    out.mesh->setTriangles(std::move(indices));

    // Node paths below the root, for the clips' curves.
    std::vector<std::string> paths(out.nodes.size());
    for (std::size_t i = 1; i < out.nodes.size(); ++i) {
        const int parent = out.nodes[i].parent;
        paths[i] = parent > 0 ? paths[static_cast<std::size_t>(parent)] + "/" + out.nodes[i].name : out.nodes[i].name;
    }
    // One clip a tap: a fold marked `withPrevious` turns in the clip of the fold before it.
    for (int k = 0; k < static_cast<int>(folds.size()); ++k) {
        const GarmentFold& f = folds[static_cast<std::size_t>(k)];
        if (k == 0 || !f.withPrevious) out.clips.emplace_back(std::to_string(out.clips.size() + 1), foldSeconds);
        platform::AnimationClip& clip = out.clips.back();
        // Which way round turns the moving side up over the hinge rather than into the board.
        const Vec3 axis = f.alongZ ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
        const float s = f.movePositive ? 1.f : -1.f;
        const Vec3 probe = f.alongZ ? Vec3(0, 0, s) : Vec3(s, 0, 0);
        const float up = (platform::eulerToQuat(axis * 90.f) * probe).y;
        const float angle = up > 0.f ? 180.f : -180.f;
        const std::string name = "fold" + std::to_string(k + 1);
        for (std::size_t i = 1; i < out.nodes.size(); ++i) {
            if (out.nodes[i].name != name) continue;
            clip.curve(paths[i], platform::AnimatedProperty::LocalEulerAngles)
                .key(0.f, Vec3(0.f))
                .key(foldSeconds * 0.25f, axis * (angle * 0.12f))
                .key(foldSeconds * 0.55f, axis * (angle * 0.6f))
                .key(foldSeconds * 0.8f, axis * (angle * 0.93f))
                .key(foldSeconds, axis * angle);
        }
    }

    // The slab under the folded cloth, pivoting on its own middle so it grows in place as the
    // last fold lands.
    out.foldedMin = foldedMin;
    out.foldedMax = foldedMax;
    const Vec2 slabMin = foldedMin + Vec2(stackInset), slabMax = glm::max(foldedMax - Vec2(stackInset), slabMin);
    const Vec2 middle = (slabMin + slabMax) * 0.5f;
    out.stackNode = static_cast<int>(out.nodes.size());
    out.nodes.push_back({"stack", 0, Vec3(middle.x, 0.f, middle.y)});
    out.stackMesh = stackSlab(design.key + "_stack", slabMin, slabMax, stackThickness, uvMin, uvMax);
    if (!out.clips.empty())
        out.clips.back()
            .curve("stack", platform::AnimatedProperty::LocalScale)
            .key(0.f, Vec3(0.f))
            .key(foldSeconds * 0.7f, Vec3(0.f))
            .key(foldSeconds, Vec3(1.f));
    return out;
}

} // namespace content
