#pragma once
// GarmentDesign: how one catalogue garment is drawn before it becomes meshes and textures:
// its outline, the printed details on the fabric, its pattern and the folds that put it away.
// Plain data, any thread.

#include <string>
#include <vector>

#include "content/assets/Shape2D.h"
#include "platform/core/Math.h"

namespace content {

/// One fold of the folding copy: the cloth on one side of an axis-aligned line turns over
/// onto the other. `alongZ` false: the line x = at (the hinge runs along z, a side folds in);
/// true: the line z = at (a top or bottom half folds over). `movePositive`: the side with the
/// larger coordinate moves. `withPrevious`: turns over in the same tap as the fold before it
/// (both sleeves tuck in at once); such folds must not carry each other's cloth.
/// `place` puts the line where the cloth left by the taps before calls for it, instead of
/// `at`: `Middle` halves it, `Third` turns the moving third in (a pair of them, one from each
/// side in one tap, tucks both sides in without the flaps crossing).
enum class FoldAt : unsigned char { Given, Middle, Third };

struct GarmentFold {
    bool alongZ = false;
    float at = 0.f;
    bool movePositive = true;
    bool withPrevious = false;
    FoldAt place = FoldAt::Given;
};

/// The print on the fabric, drawn in the garment's `ink` over its `dye` (Ribbed and Plain are
/// tonal: no ink).
enum class FabricPattern : unsigned char { Plain, Stripes, Checks, Dots, Ribbed, Denim };

/// A printed detail: the inside of `shape` is shaded by `shade` (1 white, lower darker); an
/// outline only when `outline` is above 0 (its width).
struct GarmentDecal {
    Shape2D shape;
    float shade = 0.85f;
    float outline = 0.f;
};

struct GarmentDesign {
    std::string name;
    std::string key;
    Shape2D outline;
    std::vector<GarmentDecal> decals;
    std::vector<GarmentFold> folds;
    FabricPattern pattern = FabricPattern::Plain;
    float percentageForCompletion = 65.f;
    /// The fabric's own colour and its print's, both multiplied by the level's garment colour
    /// when drawn (white shows that colour as it is): garments of one level share the colour
    /// and still differ by their dye and print.
    platform::Vec3 dye{1.f};
    platform::Vec3 ink{0.55f};
};

/// The catalogue in level-table order (at least 24).
std::vector<GarmentDesign> garmentDesigns();

} // namespace content
