#include "content/assets/AssetLibrary.h"

#include <string>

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

void buildGarments(AssetLibrary& library) {
    const std::vector<GarmentDesign> designs = garmentDesigns();
    library.garments.reserve(designs.size());
    for (std::size_t i = 0; i < designs.size(); ++i)
        library.garments.push_back(buildGarment(designs[i], static_cast<std::uint32_t>(i + 7)));
}

std::shared_ptr<const AssetLibrary> buildAssetLibrary() {
    auto library = std::make_shared<AssetLibrary>();
    buildGarments(*library);
    buildThemes(*library);
    buildProps(*library);
    buildParticles(*library);
    buildUiSprites(*library);
    buildSounds(*library);
    return library;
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
    skin.setSharedMaterial(material ? std::move(material) : garment.material);
    auto& anim = root.addComponent<platform::Animation>();
    for (const platform::AnimationClip& clip : fold.clips) anim.addClip(clip);
    return root;
}

} // namespace content
