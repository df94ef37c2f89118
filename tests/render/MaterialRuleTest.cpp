// The per-renderer material rule: own instance vs shared material vs assigned material.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessRuntime.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kGreen{0, 1, 0, 1};

// Each renderer from make() starts on the one shirt material that the fixture also holds, so a
// test can edit through one holder and look for the effect through another. The tests compare ids
// and addresses as well as colours, because a copy and its source look alike until one is edited.
struct MaterialRule : ::testing::Test {
    HeadlessRuntime rt{testsupport::quietSettings()};
    std::shared_ptr<Material> shirt = std::make_shared<Material>("Shirt", RenderMode::Cloth);
    std::shared_ptr<Mesh> mesh = makePlane({1.f, 1.f});

    // It sets the shared material and never calls material(), since that call would already give
    // the renderer its own instance.
    MeshRenderer& make(const char* name) {
        auto& r = rt.engine().scene().createObject(name).addComponent<MeshRenderer>();
        r.setMesh(mesh);
        r.setSharedMaterial(shirt);
        return r;
    }
    // The drawn material is dereferenced unchecked, so the renderer must have one: a renderer with
    // neither a shared material nor an instance returns null.
    static Color drawn(const Renderer& r) { return r.drawnMaterial()->color(); }
};

TEST_F(MaterialRule, OwnInstanceChangesOnlyThatRenderer) {
    MeshRenderer& a = make("a");
    MeshRenderer& b = make("b");
    EXPECT_FALSE(a.hasOwnMaterial());
    EXPECT_EQ(a.drawnMaterial(), shirt) << "no instance until material() is used";

    // This first call makes the copy; from here on the renderer draws the copy and not the shirt.
    Material& own = a.material();
    own.setColor(kRed);
    EXPECT_EQ(&a.material(), &own) << "made once, then the same instance";
    EXPECT_NE(own.id(), shirt->id());
    EXPECT_EQ(own.renderMode(), RenderMode::Cloth) << "the instance is a copy of the shared look";
    EXPECT_EQ(drawn(a), kRed);
    EXPECT_EQ(drawn(b), Color::white());
    EXPECT_EQ(shirt->color(), Color::white());
    EXPECT_EQ(a.sharedMaterial(), shirt) << "the shared one is still reachable";
}

TEST_F(MaterialRule, SharedEditsReachEveryRendererWithoutAnInstance) {
    MeshRenderer& a = make("a");
    MeshRenderer& b = make("b");
    // The order matters: a gets its instance while the shirt is still white, so the blue edit
    // below has no way to reach it.
    a.material().setColor(kRed);
    // Going through sharedMaterial() edits the shirt itself and leaves b without an instance,
    // whereas material() would have split b off.
    b.sharedMaterial()->setColor(kBlue);
    EXPECT_EQ(drawn(b), kBlue);
    // A renderer made after the edit sees it too, because it holds the same material and not a
    // snapshot.
    EXPECT_EQ(make("c").drawnMaterial()->color(), kBlue);
    EXPECT_EQ(drawn(a), kRed) << "an instance keeps its copy";
}

TEST_F(MaterialRule, SettingTheSharedMaterialDropsTheInstance) {
    MeshRenderer& a = make("a");
    // The id is kept by value because the instance is dropped further down, and a reference to it
    // must not be used after that.
    const std::uint64_t firstInstance = a.material().id();
    a.material().setColor(kRed);

    auto trousers = std::make_shared<Material>("Trousers");
    trousers->setColor(kGreen);
    a.setSharedMaterial(trousers);
    EXPECT_FALSE(a.hasOwnMaterial());
    EXPECT_EQ(a.drawnMaterial(), trousers);

    // The next material() call starts afresh from the trousers: it yields green, not the red of
    // the dropped instance.
    Material& second = a.material();
    EXPECT_NE(second.id(), firstInstance);
    EXPECT_NE(second.id(), trousers->id());
    EXPECT_EQ(second.color(), kGreen) << "copied from the new shared material";
    // Editing the second instance checks that it is a real copy, for the trousers must stay green.
    second.setColor(kBlue);
    EXPECT_EQ(trousers->color(), kGreen);
}

TEST_F(MaterialRule, AssignedMaterialIsUsedItselfAndSharedWithItsOtherHolders) {
    MeshRenderer& a = make("a");
    MeshRenderer& b = make("b");
    a.material().setColor(kRed); // an instance that the assignment replaces
    auto sock = std::make_shared<Material>("Sock");
    a.setMaterial(sock);
    // Both renderers now hold the same pointer, but a got it through setMaterial(), which makes it
    // a's own material as well as its shared one.
    b.setSharedMaterial(sock);

    // After setSharedMaterial() this call would have made a copy; after setMaterial() it hands
    // back the assigned object.
    EXPECT_EQ(&a.material(), sock.get()) << "no copy after an assignment";
    a.material().setColor(kGreen);
    EXPECT_EQ(drawn(b), kGreen) << "whoever else holds it sees the edit";
    EXPECT_EQ(a.sharedMaterial(), sock);
}

TEST_F(MaterialRule, RendererWithoutMaterialGetsADefaultInstance) {
    // A skinned renderer is used here, which shows that the rule is not tied to MeshRenderer.
    auto& skinned = rt.engine().scene().createObject("s").addComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(skinned.drawnMaterial(), nullptr);
    // With no shared material to copy, material() has to make a fresh one rather than fail.
    skinned.material().setColor(kRed);
    ASSERT_NE(skinned.drawnMaterial(), nullptr);
    EXPECT_EQ(drawn(skinned), kRed);
    // The default instance stays private to the renderer and is not published as its shared
    // material.
    EXPECT_EQ(skinned.sharedMaterial(), nullptr);
}

TEST(Material, CopiesAreNewAssetsAndEditsBumpTheVersion) {
    Material m("Board", RenderMode::Unlit);
    auto tex = std::make_shared<Texture>(2, 2);
    m.setMainTexture(tex);
    m.setTextureScale({2, 2});
    const Material copy(m);
    EXPECT_NE(copy.id(), m.id());
    // The copy is shallow for textures: both materials point to the same one, so an edit to its
    // pixels shows in both.
    EXPECT_EQ(copy.mainTexture(), tex);
    EXPECT_EQ(copy.textureScale(), Vec2(2, 2));
    EXPECT_EQ(copy.renderMode(), RenderMode::Unlit);
    // The version is read after the earlier setters, so the rise below comes from setPaintMask()
    // alone.
    const std::uint64_t v = m.version();
    m.setPaintMask(tex);
    EXPECT_GT(m.version(), v);

    // A garment's look travels whole: a renderer's instance, a stand-in or a folding copy
    // given it keeps the creases' map and the mask, by copy and by assignment alike.
    Material cloth("Shirt", RenderMode::Cloth);
    auto creases = std::make_shared<Texture>(4, 4);
    const std::uint64_t before = cloth.version();
    cloth.setWrinkleMap(creases);
    cloth.setPaintMask(tex);
    EXPECT_GT(cloth.version(), before);
    const Material instance(cloth);
    EXPECT_EQ(instance.wrinkleMap(), creases);
    EXPECT_EQ(instance.paintMask(), tex);
    // It starts with a different mode and no maps, so each value checked below must have come from
    // the assignment.
    Material assigned("Other", RenderMode::Opaque);
    assigned = cloth;
    EXPECT_EQ(assigned.wrinkleMap(), creases);
    EXPECT_EQ(assigned.renderMode(), RenderMode::Cloth);

    // Both blended modes are drawn with the transparent things; the others are not.
    for (RenderMode mode : {RenderMode::Transparent, RenderMode::UnlitTransparent})
        EXPECT_TRUE(Material("Blended", mode).isTransparent());
    // Cloth counts as solid although it carries a paint mask and a wrinkle map.
    for (RenderMode mode : {RenderMode::Opaque, RenderMode::Unlit, RenderMode::Cloth})
        EXPECT_FALSE(Material("Solid", mode).isTransparent());
}

} // namespace
