#include "content/assets/AssetLibrary.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "content/assets/AssetBuilders.h"
#include "content/assets/GarmentBuilder.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Animation.h"

namespace content {

std::vector<std::shared_ptr<platform::AudioClip>> SoundBank::all() const {
    std::vector<std::shared_ptr<platform::AudioClip>> out = breakBeadSounds;
    out.insert(out.end(),
               {dieSound, winSound, pickupIron, dropIron, loopIroning, ironCompletedSound, tapSoundFoldClothes,
                completedFoldClothes, playBTNSound, coinSound, unlockedCustomization, music});
    return out;
}

namespace {

/// Runs `tasks` on a few worker threads and the calling thread; returns when all are done.
/// Each task writes only its own part of the library, and engine assets may be made on any
/// thread (their ids are atomic), so nothing else needs a lock.
void runAll(std::vector<std::function<void()>>& tasks) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < tasks.size(); i = next++) tasks[i]();
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned helpers = std::min(cores, 4u) - 1;
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (unsigned i = 0; i < helpers; ++i) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
}

} // namespace

std::shared_ptr<const AssetLibrary> buildAssetLibrary() {
    auto library = std::make_shared<AssetLibrary>();
    AssetLibrary& lib = *library;
    const std::vector<GarmentDesign> designs = garmentDesigns();
    lib.garments.assign(designs.size(), GarmentAsset{});
    // The big jobs first, so the workers finish together; themes come before the props,
    // which draw the themed materials.
    std::vector<std::function<void()>> tasks;
    tasks.emplace_back([&] { buildSounds(lib); });
    for (std::size_t i = 0; i < designs.size(); ++i)
        tasks.emplace_back([&, i] { lib.garments[i] = buildGarment(designs[i], static_cast<std::uint32_t>(i + 7)); });
    tasks.emplace_back([&] {
        buildThemes(lib);
        buildProps(lib);
        buildStoreArt(lib);
    });
    tasks.emplace_back([&] { buildUiSprites(lib); });
    // The title badges are drawn when a scene first shows one.
    lib.sprites.logos.setThemes(colorThemes());
    tasks.emplace_back([&] { buildParticles(lib); });
    tasks.emplace_back([&] { buildSceneryAssets(lib); });
    runAll(tasks);
    return library;
}

ThemeBadges::ThemeBadges(const ThemeBadges& other) { *this = other; }

ThemeBadges& ThemeBadges::operator=(const ThemeBadges& other) {
    if (this == &other) return *this;
    std::scoped_lock both(drawing_, other.drawing_);
    themes_ = other.themes_;
    sprites_ = other.sprites_;
    return *this;
}

void ThemeBadges::setThemes(std::vector<ColorTheme> themes) {
    const std::lock_guard lock(drawing_);
    themes_ = std::move(themes);
    sprites_.assign(themes_.size(), nullptr);
}

std::shared_ptr<platform::Sprite> ThemeBadges::forTheme(std::size_t index) const {
    // Held while drawing: two scenes asking at once draw a badge once (a scene asks for one).
    const std::lock_guard lock(drawing_);
    if (themes_.empty()) return nullptr;
    if (index >= themes_.size()) index = 0;
    if (!sprites_[index]) sprites_[index] = titleLogo(themes_[index]);
    return sprites_[index];
}

platform::SceneObject& buildFoldingCopy(platform::Scene& scene, const GarmentAsset& garment,
                                        platform::Transform* parent, std::shared_ptr<platform::Material> material) {
    const FoldingAsset& fold = garment.folding;
    platform::SceneObject& root = scene.createObject("Folding_" + garment.key, parent);
    std::vector<platform::Transform*> nodes{&root.transform()};
    for (std::size_t i = 1; i < fold.nodes.size(); ++i) {
        const FoldNode& n = fold.nodes[i];
        platform::SceneObject& obj = scene.createObject(n.name, nodes[static_cast<std::size_t>(n.parent)]);
        obj.transform().setLocalPosition(n.localPosition);
        nodes.push_back(&obj.transform());
    }
    platform::SceneObject& cloth = scene.createObject("Cloth", &root.transform());
    auto& skin = cloth.addComponent<platform::SkinnedMeshRenderer>();
    skin.setMesh(fold.mesh);
    std::vector<platform::Transform*> bones;
    bones.reserve(fold.boneNodes.size());
    for (int node : fold.boneNodes) bones.push_back(nodes[static_cast<std::size_t>(node)]);
    skin.setBones(std::move(bones));
    skin.bindToCurrentPose();
    skin.setSharedMaterial(material ? material : garment.material);
    if (fold.stackMesh && fold.stackNode > 0) {
        // The folded garment's body: bound while its node is whole, then shrunk to nothing until
        // the last fold grows it.
        platform::SceneObject& body = scene.createObject("Stack", &root.transform());
        auto& slab = body.addComponent<platform::SkinnedMeshRenderer>();
        slab.setMesh(fold.stackMesh);
        platform::Transform* node = nodes[static_cast<std::size_t>(fold.stackNode)];
        slab.setBones({node});
        slab.bindToCurrentPose();
        slab.setSharedMaterial(material ? material : garment.material);
        node->setLocalScale(platform::Vec3(0.f));
    }
    auto& anim = root.addComponent<platform::Animation>();
    for (const platform::AnimationClip& clip : fold.clips) anim.addClip(clip);
    return root;
}

} // namespace content
