// Frames drawn offscreen on the software rasteriser, judged the way a person looks at them.
#include "DesktopFixture.h"

#include "platform/render/Texture.h"

namespace desktoptest {
namespace {

// Judges averages over small patches, not single pixels, so that small differences in lighting do
// not decide the result. The tolerances differ on purpose: loose for the lit board, tight for the
// background, which no light touches.
TEST(Screenshot, BoardFillsTheMiddleUnderTheClearColour) {
    auto rt = openOffscreen();
    // openOffscreen can come back empty, and ASSERT leaves the test before rt is dereferenced. An
    // EXPECT here would carry on into a null pointer.
    ASSERT_TRUE(rt);
    BoardScene scene(rt->engine());
    rt->step(2);
    const PixelImage frame = rt->capture();
    ASSERT_EQ(frame.width, 540);
    ASSERT_EQ(frame.height, 960);

    const Color middle = meanColor(frame, 250, 460, 290, 500);
    // Lit, not flat-shaded into grey: still clearly the board's sky blue.
    EXPECT_GT(middle.b, middle.r + 0.15f);
    EXPECT_NEAR(middle.g, scene.boardColor.g, 0.25f);
    // Rows count upwards from the bottom of the frame, so 940 to 960 is the top left corner. The
    // clear colour 0xFFE9D6 should give red 255/255 = 1 and blue 214/255 = 0.84 there.
    const Color corner = meanColor(frame, 0, 940, 20, 960);
    EXPECT_NEAR(corner.r, 1.f, 0.02f);
    EXPECT_NEAR(corner.b, Color::hex(0xFFE9D6).b, 0.02f);
    EXPECT_LT(dominantColorShare(frame), 0.8) << "the frame is (nearly) one flat colour";
    // Stands after the checks so that a failed EXPECT in any of them keeps the frame. A failed
    // ASSERT returns earlier and keeps nothing.
    if (HasFailure()) keepForInspection(frame, "board");
}

// Draws one scene twice, first with its meshes marked closed and then with the mark removed, and
// demands identical pixels. The draw call counts show separately that an object out of view is
// left out, since its absence could not be seen in the picture.
TEST(Screenshot, SkippingBackFacesOfClosedSolidsAndWhatLiesOutOfViewLeavesThePictureAsItWas) {
    auto rt = openOffscreen();
    ASSERT_TRUE(rt);
    BoardScene scene(rt->engine());
    std::shared_ptr<Mesh> cube = makeBox({1.f, 1.f, 1.f});
    // The comparison rests on this: if the box did not start out closed, both captures would be
    // drawn the same way and would match without proving anything.
    ASSERT_TRUE(cube->isClosed());
    auto add = [&](const char* name, Vec3 at, Vec3 scale) {
        Scene::Build build(rt->engine().scene());
        auto& o = rt->engine().scene().createObject(name);
        o.transform().setPosition(at);
        o.transform().setEulerAngles({35.f, 40.f, 20.f}); // many back faces turned towards the eye
        o.transform().setLocalScale(scale);
        auto& r = o.addComponent<MeshRenderer>();
        r.setMesh(cube);
        r.material().setColor(Color::hex(0xE8A33C));
        return &o;
    };
    add("tilted", {-0.8f, 0.8f, 0.f}, Vec3(1.f));
    // A negative scale on one axis swaps clockwise and anticlockwise. Culling that ignored this
    // would drop the faces turned towards the eye and keep the far ones, and the two captures
    // would differ.
    add("mirrored", {0.9f, 0.8f, 0.5f}, {-1.f, 1.f, 1.f}); // its winding turned round
    SceneObject* aside = add("aside", {40.f, 0.8f, 0.f}, Vec3(1.f));
    rt->step(2);
    const PixelImage skipped = rt->capture();
    // The three calls are the board, the tilted box and the mirrored box. The count belongs to the
    // frames just stepped, so it has to be read before the scene changes.
    EXPECT_EQ(rt->sceneStats().drawCalls, 3) << "the box far to the side is out of view";

    // All the boxes share this one mesh, so a single call changes every one of them. The board has
    // a mesh of its own and needs the call below.
    cube->setClosed(false);
    scene.board->mesh()->setClosed(false);
    // Bringing the box into view raises the count from 3 to 4, which shows that its position alone
    // kept it out before, not a broken mesh or material.
    aside->transform().setPosition({1.5f, 0.8f, -1.5f});
    rt->step(2);
    EXPECT_EQ(rt->sceneStats().drawCalls, 4) << "moved into view, it is drawn";
    // The first capture did not show this box, so it must be gone again before the second one is
    // taken, or its pixels would count as differences.
    aside->setActive(false);
    rt->step(2);
    const PixelImage everyFace = rt->capture();
    // Equal sizes are required before the loop, which uses one index for both pixel arrays.
    ASSERT_EQ(skipped.pixels.size(), everyFace.pixels.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < skipped.pixels.size(); ++i)
        if (!(skipped.pixels[i] == everyFace.pixels[i])) ++differing;
    EXPECT_EQ(differing, 0u);
    if (HasFailure()) {
        keepForInspection(skipped, "culled");
        keepForInspection(everyFace, "every-face");
    }
}

TEST(Screenshot, TheSoftwareRasteriserDrawsWithoutMultisamplingUnlessAskedTo) {
    {
        auto rt = openOffscreen();
        ASSERT_TRUE(rt);
        // Zero samples says something about the software default only if the context really is a
        // software one, so this is settled first and the renderer's name is printed if it is not.
        ASSERT_TRUE(rt->softwareRenderer()) << rt->glRenderer();
        EXPECT_EQ(rt->samples(), 0);
    }
    DesktopSettings settings = offscreenSettings();
    settings.multisampleInSoftware = true;
    auto rt = openOffscreen(settings);
    ASSERT_TRUE(rt);
    // Compared with the setting itself instead of a fixed number, so a change of the default
    // sample count does not break the test.
    EXPECT_EQ(rt->samples(), settings.multisample);
}

// Takes a frame before and after adding the lamp and compares the same patches in both, so the
// sun's share cancels out and the remaining difference is the lamp's.
TEST(Screenshot, ASecondLightAddsToTheFirstAndAPointLightOnlyWithinItsRange) {
    auto rt = openOffscreen();
    ASSERT_TRUE(rt);
    BoardScene scene(rt->engine());
    rt->step(2);
    const PixelImage sunOnly = rt->capture();
    {
        Scene::Build build(rt->engine().scene());
        auto& lamp = rt->engine().scene().createObject("lamp");
        auto& light = lamp.addComponent<Light>();
        light.setType(LightType::Point);
        // This colour has full red, a little green and no blue, which is why the blue channel must
        // stay put while red rises.
        light.setColor(Color::hex(0xFF3000));
        light.setIntensity(1.5f);
        // From a height of 0.6, a range of 1.5 reaches about 1.37 sideways at height zero, the
        // root of 1.5² - 0.6². The middle of the board is inside that circle.
        light.setRange(1.5f);
        lamp.transform().setPosition({0.f, 0.6f, 0.f});
    }
    rt->step(2);
    const PixelImage withLamp = rt->capture();
    const Color before = meanColor(sunOnly, 250, 460, 290, 500), after = meanColor(withLamp, 250, 460, 290, 500);
    EXPECT_GT(after.r, before.r + 0.1f) << "the lamp warms the board under it";
    EXPECT_NEAR(after.b, before.b, 0.03f) << "a red lamp adds no blue";
    // Near the board's front edge, well past the lamp's range.
    const Color farBefore = meanColor(sunOnly, 250, 230, 290, 250), farAfter = meanColor(withLamp, 250, 230, 290, 250);
    EXPECT_NEAR(farAfter.r, farBefore.r, 0.01f);
    if (HasFailure()) keepForInspection(withLamp, "lamp");
}

TEST(Screenshot, IronedClothLiesSmoothAndOnlyTheStrokeIsUploaded) {
    auto rt = openOffscreen();
    ASSERT_TRUE(rt);
    BoardScene scene(rt->engine());
    // Black means not yet ironed and white means ironed, so the garment starts wrinkled all over.
    auto mask = std::make_shared<Texture>(128, 128, Rgba8{0, 0, 0, 255});
    mask->fillRect({0, 0, 64, 128}, {255, 255, 255, 255}); // the left half is ironed
    {
        Scene::Build build(rt->engine().scene());
        auto& shirt = rt->engine().scene().createObject("shirt");
        shirt.transform().setPosition({0.f, 0.12f, 0.f});
        auto& r = shirt.addComponent<MeshRenderer>();
        r.setMesh(makePlane({3.f, 3.f}, 8, 8));
        auto cloth = std::make_shared<Material>("cloth", RenderMode::Cloth);
        cloth->setColor(Color::hex(0xFF8FA3));
        cloth->setPaintMask(mask);
        r.setSharedMaterial(cloth);
    }
    rt->step(2);
    const PixelImage frame = rt->capture();
    const int cx = frame.width / 2, cy = frame.height / 2;
    // The two patches mirror each other about the centre and each stays 20 pixels away from it, so
    // the border between ironed and wrinkled cloth falls in neither.
    const double ironed = luminanceSpread(frame, cx - 110, cy - 60, cx - 20, cy + 60);
    const double wrinkled = luminanceSpread(frame, cx + 20, cy - 60, cx + 110, cy + 60);
    // The added 3 matters when the ironed side is perfectly even: with a spread of 0, twice that
    // would let almost any noise pass as wrinkles, but now the other side must exceed 3.
    EXPECT_GT(wrinkled, 2.0 * ironed + 3.0) << "ironed " << ironed << " wrinkled " << wrinkled;
    const Color pink = meanColor(frame, cx - 110, cy - 60, cx - 20, cy + 60);
    EXPECT_GT(pink.r, pink.g + 0.2f) << "the garment keeps its colour where ironed";
    if (HasFailure() || std::getenv("WF_KEEP_FRAMES")) keepForInspection(frame, "cloth");

    // Read after the first frames, so the uploads that brought the textures over in the first
    // place are not counted against the stroke.
    const int uploadsBefore = rt->textureStats().uploads;
    mask->fillRect({64, 10, 8, 6}, {255, 255, 255, 255});
    rt->step();
    EXPECT_EQ(rt->textureStats().uploads, uploadsBefore + 1);
    // The rectangle is x, y, width and height. It must equal the painted one exactly; sending the
    // whole 128 by 128 mask would also raise the count by one, but fails here.
    EXPECT_EQ(rt->textureStats().lastUpload, (PixelRect{64, 10, 8, 6}));
    rt->step();
    EXPECT_EQ(rt->textureStats().uploads, uploadsBefore + 1) << "an unchanged mask is not sent again";
}

TEST(Screenshot, AWrinkleMapsFoldsAreLitOnOneSideAndShadedOnTheOtherUntilPressed) {
    auto rt = openOffscreen();
    ASSERT_TRUE(rt);
    BoardScene scene(rt->engine());
    // One long fold down the middle: the left half faces one way, the right half the other.
    auto creases = std::make_shared<Texture>(16, 16, Rgba8{128, 128, 255, 255});
    // Red 52 and 204 lie 76 below and 76 above the neutral 128, so the halves lean equally far in
    // opposite directions. The rest of the texel is the same on both, leaving the lean as their
    // only difference.
    creases->fillRect({0, 0, 8, 16}, {52, 128, 230, 200});
    creases->fillRect({8, 0, 8, 16}, {204, 128, 230, 200});
    auto mask = std::make_shared<Texture>(64, 64, Rgba8{0, 0, 0, 255});
    {
        Scene::Build build(rt->engine().scene());
        auto& shirt = rt->engine().scene().createObject("shirt");
        shirt.transform().setPosition({0.f, 0.12f, 0.f});
        auto& r = shirt.addComponent<MeshRenderer>();
        r.setMesh(makePlane({3.f, 3.f}, 8, 8));
        auto cloth = std::make_shared<Material>("cloth", RenderMode::Cloth);
        // A neutral grey, so a difference between the sides comes from the light and not from the
        // cloth's own tint.
        cloth->setColor(Color::hex(0xB0B0B0));
        cloth->setPaintMask(mask);
        cloth->setWrinkleMap(creases);
        r.setSharedMaterial(cloth);
    }
    rt->step(2);
    const int cx = 270, cy = 480;
    // Gives the difference in mean brightness between the two sides, without regard to which is
    // brighter. Sides of grey 0.6 and 0.5 give |1.8 - 1.5| / 3 = 0.1, enough to count as a fold.
    auto sides = [&](const PixelImage& frame) {
        const Color left = meanColor(frame, cx - 110, cy - 50, cx - 30, cy + 50);
        const Color right = meanColor(frame, cx + 30, cy - 50, cx + 110, cy + 50);
        return std::abs((left.r + left.g + left.b) - (right.r + right.g + right.b)) / 3.f;
    };
    const PixelImage creased = rt->capture();
    EXPECT_GT(sides(creased), 0.08f) << "the fold's two sides are lit alike: the wrinkle map is not used";
    if (HasFailure() || std::getenv("WF_KEEP_FRAMES")) keepForInspection(creased, "fold");

    mask->fillRect({0, 0, 64, 64}, {255, 255, 255, 255}); // pressed all over
    rt->step();
    const PixelImage pressed = rt->capture();
    // The limit is a quarter of what the fold had to exceed, so a fold that merely fades a little
    // when pressed does not pass.
    EXPECT_LT(sides(pressed), 0.02f) << "pressed cloth lies flat";
    if (HasFailure()) keepForInspection(pressed, "pressed-fold");
}

TEST(Screenshot, AnUnlitBlendedShadowDarkensWhatLiesUnderItAndNothingElse) {
    auto rt = openOffscreen();
    ASSERT_TRUE(rt);
    BoardScene scene(rt->engine());
    rt->step(2);
    const PixelImage bare = rt->capture();
    {
        Scene::Build build(rt->engine().scene());
        auto& blob = rt->engine().scene().createObject("shadow");
        // The quad is 1.2 wide, so it spans x from -1.4 to -0.2 and ends left of the screen's
        // centre. That is why the patch from pixel 330 on is bare board.
        blob.transform().setPosition({-0.8f, 0.11f, 0.f});
        auto& r = blob.addComponent<MeshRenderer>();
        r.setMesh(makePlane({1.2f, 1.2f}));
        auto look = std::make_shared<Material>("shadow", RenderMode::UnlitTransparent);
        look->setColor(Color::black().withAlpha(0.5f));
        r.setSharedMaterial(look);
    }
    rt->step();
    const PixelImage shaded = rt->capture();
    // The quad's middle, well inside it, and a patch of board well outside it.
    const Color under = meanColor(shaded, 170, 465, 200, 495), before = meanColor(bare, 170, 465, 200, 495);
    // Black at half opacity adds nothing and lets half of what is behind through: a board channel
    // of 0.8 should come out as 0.4.
    EXPECT_NEAR(under.r, before.r * 0.5f, 0.04f);
    EXPECT_NEAR(under.b, before.b * 0.5f, 0.04f) << "half the light, no highlight, no tint of its own";
    const Color beside = meanColor(shaded, 330, 465, 360, 495), besideBefore = meanColor(bare, 330, 465, 360, 495);
    EXPECT_NEAR(beside.b, besideBefore.b, 0.01f);
    if (HasFailure()) keepForInspection(shaded, "shadow");
}

TEST(Screenshot, AStrokeReachesEveryMipLevelOfATextureSeenFromAfar) {
    auto rt = openOffscreen();
    ASSERT_TRUE(rt);
    BoardScene scene(rt->engine());
    auto texture = std::make_shared<Texture>(256, 256, Rgba8{0, 0, 0, 255});
    {
        Scene::Build build(rt->engine().scene());
        auto& patch = rt->engine().scene().createObject("patch");
        patch.transform().setPosition({0.f, 0.15f, 0.f});
        auto& r = patch.addComponent<MeshRenderer>();
        r.setMesh(makePlane({0.5f, 0.5f}, 1, 1)); // a few dozen pixels for 256 texels
        // Unlit, so white texels come out near 1 whatever the lamps do, and a dark result can only
        // come from the texture.
        r.material().setRenderMode(RenderMode::Unlit);
        r.material().setMainTexture(texture);
    }
    rt->step(2);
    // The first change builds the smaller levels, the later ones update only what they touch.
    for (int x : {0, 128, 192}) {
        // The strokes cover columns 0 to 128, 128 to 192 and 192 to 256, so together they whiten
        // everything. A step after each one makes it a separate update; without it they could be
        // sent as one.
        texture->fillRect({x, 0, x == 0 ? 128 : 64, 256}, {255, 255, 255, 255});
        rt->step();
    }
    const PixelImage frame = rt->capture();
    const Color patch = meanColor(frame, 262, 472, 278, 488);
    // A smaller level that missed a stroke would still hold black there and pull the average down.
    EXPECT_GT(patch.r, 0.9f) << "the minified texture still shows what was painted before";
    if (HasFailure()) keepForInspection(frame, "mips");
}

TEST(Screenshot, UiImageTextAndBarsDrawOverTheScene) {
    auto rt = openOffscreen();
    ASSERT_TRUE(rt);
    BoardScene scene(rt->engine());
    Scene& s = rt->engine().scene();
    ProgressBar* bar = nullptr;
    {
        Scene::Build build(s);
        auto& canvasObject = s.createObject("canvas");
        canvasObject.addComponent<Canvas>();
        auto child = [&](const char* name, Vec2 at) -> SceneObject& {
            auto& o = s.createObject(name, &canvasObject.transform());
            o.transform().setLocalPosition({at.x, at.y, 0.f});
            return o;
        };
        // Reference 1080x1920 on 540x960: half a pixel per unit, origin at the screen centre.
        auto& panelObject = child("panel", {0.f, 700.f});
        auto& panel = panelObject.addComponent<Image>();
        panel.size = {800.f, 200.f};
        panel.color = Color::hex(0x33415C);
        auto& label = child("label", {0.f, 700.f}).addComponent<Text>();
        label.size = {800.f, 200.f};
        label.string = "WRINKLE";
        label.fontSize = 120.f;
        auto& barObject = child("bar", {0.f, -700.f});
        bar = &barObject.addComponent<ProgressBar>();
        bar->size = {800.f, 80.f};
        // The bar runs from pixel 70 to 470, so half full puts the border at 270. The patches
        // sampled below keep at least 70 pixels away from it.
        bar->setValue(0.5f);
        auto& ring = child("ring", {0.f, -400.f}).addComponent<ProgressBar>();
        ring.style = ProgressBar::Style::Circular;
        ring.size = {200.f, 200.f};
        ring.setValue(0.25f);
    }
    rt->step(2);
    const PixelImage frame = rt->capture();
    // Panel: 400x100 px centred at (270, 830); the label's white strokes cover part of it.
    const WhiteArea letters = whiteArea(frame, 80, 790, 460, 870);
    EXPECT_GT(letters.share, 0.05) << "the text is not drawn";
    // The share alone would also accept a solid white block, so the fill is checked to tell
    // strokes from a filled box.
    EXPECT_LT(letters.fill, 0.6) << "the text is a blob, not letters";
    // A narrow strip just inside the panel's left edge at pixel 70, outside the area searched for
    // letters, so it shows the panel's own colour.
    const Color panelEdge = meanColor(frame, 72, 790, 78, 870);
    EXPECT_NEAR(panelEdge.b, Color::hex(0x33415C).b, 0.05f);

    // Bar: 400x40 px centred at (270, 130), half full: green on the left, shaded on the right.
    const Color filled = meanColor(frame, 120, 120, 200, 140);
    const Color empty = meanColor(frame, 340, 120, 420, 140);
    EXPECT_GT(filled.g, filled.r + 0.3f);
    EXPECT_LT(empty.g, filled.g - 0.2f);
    // Ring: 100 px across at (270, 280), a quarter full clockwise from twelve o'clock.
    const Color upperRight = meanColor(frame, 300, 300, 310, 310);
    const Color upperLeft = meanColor(frame, 230, 300, 240, 310);
    EXPECT_GT(upperRight.g, upperLeft.g + 0.1f);
    if (HasFailure()) keepForInspection(frame, "ui");
}

// Items are batched by texture, and a sprite's texture may be uploaded (and bound) only when
// the sprite is reached: whatever was waiting to be drawn must still use its own texture.
TEST(Screenshot, EachItemKeepsItsTextureWhenASpriteFollowsIt) {
    auto rt = openOffscreen();
    ASSERT_TRUE(rt);
    BoardScene scene(rt->engine());
    Scene& s = rt->engine().scene();
    // An icon: dark, drawn only in the middle quarter of its texture.
    auto iconTexture = std::make_shared<Texture>(16, 16, Rgba8{255, 255, 255, 0});
    // The opaque 4 by 4 block is the middle quarter of 16 texels each way, or 40 of the icon's 160
    // pixels. Around it the texture is fully transparent.
    iconTexture->fillRect({6, 6, 4, 4}, {255, 255, 255, 255});
    auto disc = std::make_shared<Sprite>(std::make_shared<Texture>(8, 8));
    {
        Scene::Build build(s);
        auto& canvasObject = s.createObject("canvas");
        canvasObject.addComponent<Canvas>();
        auto child = [&](const char* name, Vec2 at, Vec2 size) -> Image& {
            auto& o = s.createObject(name, &canvasObject.transform());
            o.transform().setLocalPosition({at.x, at.y, 0.f});
            auto& image = o.addComponent<Image>();
            image.size = size;
            return image;
        };
        child("panel", {0.f, 700.f}, {800.f, 200.f}).color = Color::hex(0x3D7BFF);
        auto& label = s.createObject("label", &canvasObject.transform());
        label.transform().setLocalPosition({0.f, 700.f, 0.f});
        auto& text = label.addComponent<Text>();
        text.size = {800.f, 200.f};
        text.string = "Level 1";
        text.fontSize = 120.f;
        text.bold = true;
        // The order of creation is the point: text, then this sprite, then the icon with another
        // texture, then the first sprite again, so the texture changes at every step, once back to
        // one already used.
        child("button", {-300.f, 0.f}, {160.f, 160.f}).sprite = disc;
        auto& icon = child("icon", {0.f, 0.f}, {320.f, 320.f});
        icon.sprite = std::make_shared<Sprite>(iconTexture);
        // The tint darkens the white texels to a red of 27/255 = 0.11, comfortably under the 0.2
        // limit checked below.
        icon.color = Color::hex(0x1B1B2F);
        child("nextButton", {300.f, 0.f}, {160.f, 160.f}).sprite = disc;
    }
    rt->step(2);
    const PixelImage frame = rt->capture();
    // The label: a 400x100 px panel centred at (270, 830).
    const WhiteArea letters = whiteArea(frame, 80, 790, 460, 870);
    EXPECT_GT(letters.share, 0.05) << "the label is not drawn";
    EXPECT_LT(letters.fill, 0.6) << "the label is drawn as solid blocks, fill " << letters.fill;
    // The icon: 160 px across at (270, 480), dark in its middle 40 px only.
    const Color middle = meanColor(frame, 260, 470, 280, 490);
    // Inside the icon's square, which starts at (190, 400), but outside its opaque middle, which
    // starts at (250, 460). The scene must show through here; an icon drawn with a wrong, opaque
    // texture would darken it.
    const Color corner = meanColor(frame, 195, 405, 215, 425);
    EXPECT_LT(middle.r, 0.2f) << "the icon is not drawn";
    EXPECT_GT(corner.r, 0.3f) << "the icon is drawn as a dark square";
    if (HasFailure() || std::getenv("WF_KEEP_FRAMES")) keepForInspection(frame, "batches");
}

} // namespace
} // namespace desktoptest
