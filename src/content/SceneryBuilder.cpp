#include "content/SceneryBuilder.h"

#include "content/MainSceneRefs.h"
#include "content/SceneKit.h"
#include "content/assets/AssetLibrary.h"
#include "scenery/ObjectParalax.h"
#include "scenery/ParalaxObject.h"
#include "scenery/ScrollTexture.h"

namespace content {

using platform::Vec3;

namespace {

// Where the columns stand: beyond the board's far corners, seen past its edges at the top of
// the view. Pieces sink at about 0.4 units a second (half the speed at 60 frames a second).
constexpr float kColumnX = 5.f;
constexpr float kColumnZ = 17.f;
constexpr float kBottom = -16.f;
constexpr int kPieces = 8;
constexpr float kSinkSpeed = -0.8f;
// The rug's print drifts one texture height in about 40 s.
constexpr float kRugDrift = 0.025f;

} // namespace

void buildScenery(platform::Scene& scene, const AssetLibrary& assets, MainSceneRefs& refs,
                  platform::MeshRenderer* rug) {
    const SceneryAsset& look = assets.scenery;
    platform::Prefab piece("SceneryPiece", [look](platform::Scene& s) -> platform::SceneObject& {
        platform::SceneObject& root = s.createObject("SceneryPiece");
        kit::drawn(root, look.piece, look.material);
        platform::SceneObject& top = kit::object(s, "Top", &root.transform(), Vec3(0.f, look.pieceHeight, 0.f));
        root.addComponent<game::ParalaxObject>().top = &top.transform();
        return root;
    });

    platform::SceneObject& scenery = kit::object(scene, "Scenery", nullptr);
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -kColumnX : kColumnX;
        const std::string name = side == 0 ? "Left" : "Right";
        platform::SceneObject& column = kit::object(scene, "BubbleColumn" + name, &scenery.transform());
        auto& paralax = column.addComponent<game::ObjectParalax>();
        paralax.template_ = piece;
        paralax.numberOfItems = kPieces;
        paralax.moveSpeed = kSinkSpeed;
        // The two columns are out of step by half a piece, and one is turned, so they differ.
        const float offset = side == 0 ? 0.f : look.pieceHeight * 0.5f;
        paralax.parentMover =
            &kit::object(scene, "Mover", &column.transform(), Vec3(0.f), Vec3(0.f, side == 0 ? 0.f : 140.f, 0.f))
                 .transform();
        paralax.startPoint =
            &kit::object(scene, "Start", &column.transform(), Vec3(x, kBottom + 1.f + offset, kColumnZ)).transform();
        paralax.minHeight = &kit::object(scene, "Limit", &column.transform(), Vec3(x, kBottom, kColumnZ)).transform();
        refs.scenery.push_back(&paralax);
    }
    if (rug) rug->object().addComponent<game::ScrollTexture>().scrollSpeed = kRugDrift;
}

} // namespace content
