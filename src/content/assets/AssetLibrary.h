#pragma once
// AssetLibrary: every procedural asset of the game, built in code once per process and
// shared, read-only, by every scene load (the scene builder keeps the shared_ptr).
//
// Contract:
// - buildAssetLibrary() makes everything from code (no files, no downloads) and is the same
//   on every run. It is meant to be called once per process; it takes well under a second
//   in a release build, spreading the work over up to four threads of its own and returning
//   when they are done. Call it from the main thread.
// - The library is const, but the assets it points to are engine objects the scene may use
//   as shared assets: shared materials are tinted by the components at level setup (that is
//   their purpose); meshes, textures, sprites and clips are never changed by anyone.
// - garments.size() >= 24; every list of `themeLists` has themes.size() entries; the level
//   lists are non-empty; obstacles: >= 10 level-based and >= 5 general, covering every motion
//   kind; >= 9 gems; 9 iron models.
// - buildFoldingCopy makes a garment's folding copy under a parent: an object carrying a
//   platform::Animation with clips "1".."n", the hinge objects, and one SkinnedMeshRenderer
//   (drawing the garment material given, or the garment's own) bound at the rest pose.

#include <memory>
#include <vector>

#include "content/assets/AssetTypes.h"

namespace platform {
class Scene;
class SceneObject;
class Transform;
} // namespace platform

namespace content {

struct AssetLibrary {
    BoardLayout layout;
    /// The garment catalogue (`allClothes` and `animatableClothing` in this order).
    std::vector<GarmentAsset> garments;
    std::vector<ColorTheme> themes;
    ThemeLists themeLists;
    LevelLooks levels;
    SharedMaterials materials;
    BoardAsset board;
    /// Store tab 0, in item order (`customizationContainer`).
    std::vector<IronModel> irons;
    ClosetAsset closet;
    /// `myLevelBasedObstacles` and `myObstacles`; they draw the shared goodBall/badBall
    /// materials, so the theme tints them.
    std::vector<ObstacleLook> levelObstacles;
    std::vector<ObstacleLook> generalObstacles;
    /// The gems (`gemObjects`), at their places on the board.
    std::vector<GemLook> gems;
    ParticleLooks particles;
    PlusOneLook plusOne;
    UiSprites sprites;
    /// The store's item pictures and the settings pop-up's pictures (irons drawn from `irons`).
    StoreSprites storeSprites;
    SceneryAsset scenery;
    SoundBank sounds;
    /// A unit cube (markers, simple props) and a unit quad in the x-z plane facing +y.
    std::shared_ptr<platform::Mesh> unitCube;
    std::shared_ptr<platform::Mesh> unitQuad;
};

/// Builds the whole library. Main thread.
std::shared_ptr<const AssetLibrary> buildAssetLibrary();

/// Makes garment `garment`'s folding copy under `parent` (nullptr: a root) and returns its
/// root, which carries the Animation. `material` is what the skinned mesh draws (null: the
/// garment's own material). Call inside a Scene::Build so the components wake together.
platform::SceneObject& buildFoldingCopy(platform::Scene& scene, const GarmentAsset& garment,
                                        platform::Transform* parent = nullptr,
                                        std::shared_ptr<platform::Material> material = nullptr);

} // namespace content
