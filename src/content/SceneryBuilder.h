#pragma once
// SceneryBuilder: the game scene's moving backdrop: two endless columns of soap bubbles sinking
// slowly behind the board's far corners (ObjectParalax, recycled pieces), and the rug's print
// drifting under the board (ScrollTexture). Slow and pale, so it keeps the room alive without
// pulling the eye from the cloth. Call inside the scene's Build. Main thread only.

namespace platform {
class MeshRenderer;
class Scene;
} // namespace platform

namespace content {

struct AssetLibrary;
struct MainSceneRefs;

/// Adds the columns (filling `refs.scenery`) and makes `rug`'s texture scroll (may be null).
void buildScenery(platform::Scene& scene, const AssetLibrary& assets, MainSceneRefs& refs, platform::MeshRenderer* rug);

} // namespace content
