// Fades of UI graphics and materials, through the engine.
#include <gtest/gtest.h>

#include <memory>

#include "TweenFixture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenFades.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tweentest {
namespace {

using Fades = TweenFixture;

// Both fades last four frames and are read after two. The image goes from alpha 1 to 0.5, while
// the text blends whole colours: red from 1 to 0.5 and alpha from 0.5 to 0.75.
TEST_F(Fades, GraphicsFadeTheirAlphaOrColourAndDieWithTheirObject) {
    SceneObject& o = scene.createObject("label");
    Image& image = o.addComponent<Image>();
    Text& text = o.addComponent<Text>();
    text.color = Color{1.f, 0.f, 0.f, 0.5f};
    fadeAlpha(tweens, image, 0.f, 1.f).setEase(Ease::Linear);
    fadeColor(tweens, text, Color{0.f, 0.f, 1.f, 1.f}, 1.f).setEase(Ease::Linear);
    rt.step(2);
    EXPECT_FLOAT_EQ(image.alpha(), 0.5f);
    EXPECT_FLOAT_EQ(text.color.r, 0.5f);
    EXPECT_FLOAT_EQ(text.color.a, 0.75f);
    EXPECT_EQ(tweens.kill(&text), 1) << "the graphic is the target";
    scene.destroy(o);
    // The text's fade was killed by hand, so the image's fade, still half way, is the one that the
    // object's destruction has to end.
    rt.step();
    EXPECT_EQ(tweens.activeCount(), 0u);
}

// Both renderers start on one material, so a fade writing to the wrong instance would show up in
// the other renderer's colour.
TEST_F(Fades, ARendererFadesItsOwnMaterialAndAMaterialFadeReachesEveryUser) {
    auto shared = std::make_shared<Material>("paint");
    shared->setColor(Color{1.f, 0.f, 0.f, 1.f});
    SceneObject& a = scene.createObject("a");
    SceneObject& b = scene.createObject("b");
    MeshRenderer& ra = a.addComponent<MeshRenderer>();
    MeshRenderer& rb = b.addComponent<MeshRenderer>();
    ra.setSharedMaterial(shared);
    rb.setSharedMaterial(shared);

    fadeAlpha(tweens, ra, 0.f, 1.f).setEase(Ease::Linear);
    rt.step(2);
    EXPECT_TRUE(ra.hasOwnMaterial());
    EXPECT_EQ(ra.material().color(), (Color{1.f, 0.f, 0.f, 0.5f})) << "faded from the shared colour";
    EXPECT_EQ(rb.drawnMaterial()->color(), (Color{1.f, 0.f, 0.f, 1.f})) << "the other renderer is untouched";

    // This fade lasts two frames, the same two that finish the first one. The first renderer now
    // has its own material, so its alpha reaches 0 while the shared material turns opaque green.
    fadeColor(tweens, *shared, &b, Color{0.f, 1.f, 0.f, 1.f}, 0.5f).setEase(Ease::Linear);
    rt.step(2);
    EXPECT_EQ(rb.drawnMaterial()->color(), (Color{0.f, 1.f, 0.f, 1.f}));
    EXPECT_FLOAT_EQ(ra.material().color().a, 0.f);
}

} // namespace
} // namespace tweentest
