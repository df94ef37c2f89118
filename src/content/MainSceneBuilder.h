#pragma once
// MainSceneBuilder: the game scene "main", made from the shared asset library and the game's
// components with every field the components expose filled, the way an editor would: camera
// and its closet, level-complete and store poses; lights and fog; backdrop; the board with its
// limit markers and paint registry; the iron (root, body, lifted-pose marker, collider holder,
// steam puff, the store's iron models); the park point; the garment catalogue with its paint
// masks; the level groups; the closet with the folding copies and throw targets; obstacles;
// gems; the "PlusOneOBJ" pool; particle effects; sounds and music; and the UI canvas.
//
// Contract: `build` runs inside the scene load's Scene::Build (SceneManager does that) and
// reads the stored level only to give the garment catalogue the level group GameManager will
// pick, so level setup and play use one container. It then checks the content invariants the
// components rely on and logs one error line per broken one ("content: ..."). The assets are
// shared and never copied; per-renderer materials are made by the renderers. Main thread only.

#include "content/MainSceneRefs.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace platform {
class Material;
class MeshRenderer;
class PaintRegistry;
class ParticleSystem;
class Scene;
class SceneObject;
class Transform;
} // namespace platform

namespace content {

struct AssetLibrary;
struct ColorTheme;

class MainSceneBuilder {
public:
    MainSceneBuilder(platform::Scene& scene, const AssetLibrary& assets);

    /// Builds the whole scene and checks it; returns what it made.
    MainSceneRefs build();

private:
    void buildManagers();
    void buildCamera();
    void buildLights();
    void buildBackdrop();
    void buildBoard();
    void buildIron();
    void buildGarments();
    void buildLevelGroups();
    void buildCloset();
    void buildFraming();
    void buildObstacles();
    void buildGems();
    void buildEffects();
    void buildPool();
    void buildAudio();
    void buildUi();

    platform::Scene& scene;
    const AssetLibrary& assets;
    MainSceneRefs refs;
    int storedLevel = 1;
    std::size_t themeIndex = 0;
    const ColorTheme* theme = nullptr;
    platform::PaintRegistry* registry = nullptr;
    platform::Transform* camera = nullptr;
    platform::Transform* levelCompletePose = nullptr;
    platform::Transform* storePose = nullptr;
    platform::Transform* closet = nullptr;
    platform::Transform* garmentRoot = nullptr;
    platform::MeshRenderer* logo = nullptr;
    platform::ParticleSystem* levelCompleteBurst = nullptr;
    platform::ParticleSystem* celebration = nullptr;
    std::vector<platform::SceneObject*> levelGroupObjects;
    std::shared_ptr<platform::Material> backdropMaterial;
};

} // namespace content
