// Canvas scaling, anchoring across screen shapes, and what the draw list holds.
#include "UiFixture.h"

namespace uitest {
namespace {

// Checks where canvases and anchors land on screens of different shapes, what the draw list
// collects, and which screen points a widget covers. Layout tests set a screen size or insets,
// step a frame so the layout catches up, then compare pixel positions. The draw list is likewise
// built after a step, while the last test turns and scales a widget and queries it with no step
// between. Expected pixels are canvas units times the canvas scale, measured from the bottom-left
// of the screen.
struct CanvasTest : UiFixture {};

// The tolerance is wide enough for expected values rounded to three decimals, such as 1941.333.
// The label tells which shape and widget failed, since the callers loop over tables.
void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
}

TEST_F(CanvasTest, ScaleAndAnchorsFollowTheScreenShape) {
    Canvas& hud = canvas();
    Canvas& wide = canvas("wide");
    wide.scaleMode = Canvas::ScaleMode::MatchWidth;

    auto anchorAt = [&](const std::string& name, Vec2 anchor, Vec2 offset) -> UiAnchor& {
        Scene::Build build(scene);
        auto& a = scene.createObject(name, &hud.transform()).addComponent<UiAnchor>();
        a.anchor = anchor;
        a.offset = offset;
        return a;
    };
    UiAnchor& top = anchorAt("top", {0.5f, 1.f}, {0, -100});
    UiAnchor& bottomLeft = anchorAt("bottomLeft", {0, 0}, {60, 60});
    UiAnchor& topRight = anchorAt("topRight", {1, 1}, {-50, -50});
    // Children place relative to the anchor, and moving them (a tween) is left alone.
    auto& coin = widget(top, "coin", {0, -50}, {80, 80});
    // An anchor deeper down, under a moved and scaled panel, still pins to the canvas rect.
    auto& panel = scene.createObject("panel", &hud.transform());
    // If the panel's shift and doubling reached the anchor below it, deep would miss its place. On
    // the tablet its offset of 40 must come out as 40 * 1.0667 = 42.667 pixels, not twice that.
    panel.transform().setLocalPosition({100, 0, 0});
    panel.transform().setLocalScale({2, 2, 1});
    UiAnchor* deep;
    {
        Scene::Build build(scene);
        deep = &scene.createObject("deep", &panel.transform()).addComponent<UiAnchor>();
        deep->anchor = {0.5f, 0.f};
        deep->offset = {0, 40};
    }

    // The two rects are in canvas units, the other points in pixels. On the tablet the width ratio
    // is 1536 / 1080 = 1.422 and the height ratio 2048 / 1920 = 1.067. The hud takes the smaller,
    // giving 1440 x 1920 units, while the match-width canvas takes the first, giving 1080 x 1440.
    const struct {
        int w, h;
        float scale;
        Vec2 rect, top, bottomLeft, topRight, deep, wideRect;
    } shapes[] = {
        // A tall phone: width decides, and the extra height goes to the edges.
        {1080, 2340, 1.f, {1080, 2340}, {540, 2240}, {60, 60}, {1030, 2290}, {540, 40}, {1080, 2340}},
        // A tablet: height decides, and the extra width goes to the sides.
        {1536,
         2048,
         2048.f / 1920.f,
         {1440, 1920},
         {768, 1941.333f},
         {64, 64},
         {1482.667f, 1994.667f},
         {768, 42.667f},
         {1080, 1440}},
    };
    for (const auto& s : shapes) {
        const std::string shape = std::to_string(s.w) + "x" + std::to_string(s.h);
        rt.setScreenSize(s.w, s.h);
        rt.step();
        EXPECT_NEAR(hud.scaleFactor(), s.scale, 1e-5f) << shape;
        // The canvas object sits at the centre of the screen and carries the scale, so children
        // placed in canvas units come out in pixels.
        EXPECT_EQ(hud.transform().position(), Vec3(s.w / 2.f, s.h / 2.f, 0)) << shape;
        EXPECT_NEAR(hud.transform().localScale().x, s.scale, 1e-5f) << shape;
        expectNear(hud.rectSize(), s.rect, shape + " rect");
        expectNear(wide.rectSize(), s.wideRect, shape + " match-width rect");
        expectNear(pixels(top), s.top, shape + " top");
        expectNear(pixels(bottomLeft), s.bottomLeft, shape + " bottom-left");
        expectNear(pixels(topRight), s.topRight, shape + " top-right");
        expectNear(pixels(*deep), s.deep, shape + " deep");
        // The child's offset grows with the canvas scale, while its local position, checked next,
        // stays as it was set.
        expectNear(pixels(coin), s.top + Vec2(0, -50) * s.scale, shape + " child of an anchor");
        EXPECT_EQ(coin.transform().localPosition(), Vec3(0, -50, 0));
    }
    coin.transform().setLocalPosition({0, -200, 0});
    rt.step();
    EXPECT_EQ(coin.transform().localPosition(), Vec3(0, -200, 0));
}

TEST_F(CanvasTest, AnchorsPinToTheScreensSafeArea) {
    Canvas& hud = canvas();
    auto anchorAt = [&](const std::string& name, Vec2 anchor, Vec2 offset) -> UiAnchor& {
        Scene::Build build(scene);
        auto& a = scene.createObject(name, &hud.transform()).addComponent<UiAnchor>();
        a.anchor = anchor;
        a.offset = offset;
        return a;
    };
    UiAnchor& top = anchorAt("top", {0.5f, 1.f}, {0, -100});
    UiAnchor& bottomLeft = anchorAt("bottomLeft", {0, 0}, {60, 60});
    UiAnchor& topRight = anchorAt("topRight", {1, 1}, {-50, -50});
    const float land = 1080.f / 1920.f; // the scale of a landscape screen of that height
    // Insets are in pixels, in the order top, bottom, left, right. They move the edges that
    // anchors pin to but don't change the scale, which still comes from the whole screen. With 132
    // at the left of a 2340 wide screen, the middle moves to (132 + 2340) / 2 = 1236.
    const struct {
        const char* name;
        int w, h;
        SafeInsets insets;
        Vec2 top, bottomLeft, topRight;
    } cases[] = {
        {"a notch and a home bar", 1080, 2340, {132, 68, 0, 0}, {540, 2108}, {60, 128}, {1030, 2158}},
        {"turned, notch at the left",
         2340,
         1080,
         {0, 40, 132, 0},
         {1236, 1080 - 100 * land},
         {132 + 60 * land, 40 + 60 * land},
         {2340 - 50 * land, 1080 - 50 * land}},
        // Insets that would leave nothing are scaled down to leave half the screen.
        {"insets past half",
         1080,
         2340,
         {3000, 1000, -5, 0},
         {540, 2340 - 877 - 100},
         {60, 292 + 60},
         {1030, 2340 - 877 - 50}},
        {"none", 1080, 2340, {}, {540, 2240}, {60, 60}, {1030, 2290}},
    };
    for (const auto& c : cases) {
        rt.setScreenSize(c.w, c.h);
        // Set on every pass, since insets outlive a change of screen size; the empty set in the
        // last case clears those before it.
        engine.screen().setSafeInsets(c.insets);
        rt.step();
        expectNear(pixels(top), c.top, std::string(c.name) + " top");
        expectNear(pixels(bottomLeft), c.bottomLeft, std::string(c.name) + " bottom-left");
        expectNear(pixels(topRight), c.topRight, std::string(c.name) + " top-right");
    }
    // A new screen size keeps the insets the backend last gave, fitted again.
    engine.screen().setSafeInsets({3000, 1000, 0, 0});
    rt.setScreenSize(1080, 4000);
    // Fitted from the raw 3000 and 1000, whose sum is halved to 2000 here. Refitting the values
    // already cut for the 2340 screen would leave 877 and 292. No step is needed before reading
    // them.
    EXPECT_EQ(engine.screen().safeInsets(), (SafeInsets{1500, 500, 0, 0}));
}

TEST_F(CanvasTest, AnchorWithoutACanvasWarnsOnce) {
    ScopedLogCapture capture(engine.log());
    scene.createObject("stray").addComponent<UiAnchor>();
    // Several frames, so a warning repeated on each frame would be counted.
    rt.step(3);
    EXPECT_EQ(capture.count("stray"), 1);
}

TEST_F(CanvasTest, DrawListHoldsWhatBackendsNeed) {
    Canvas& hud = canvas("hud");
    auto picture = std::make_shared<Sprite>(std::make_shared<Texture>(200, 100));
    auto& photo = widget(hud, "photo", {0, 0}, {400, 400});
    photo.sprite = picture;
    photo.preserveAspect = true;
    auto& label = widget<Text>(hud, "label", {0, 400}, {600, 100});
    label.string = "LEVEL 3";
    label.bold = true;
    auto& hidden = widget(hud, "hidden", {0, 0}, {10, 10});
    // This widget and the next two must stay out of the list for different reasons: a disabled
    // component, a fully clear colour and an inactive object.
    hidden.setEnabled(false);
    widget(hud, "invisible", {0, 0}, {10, 10}).color = Color::clear();
    widget(hud, "off", {0, 0}, {10, 10}).object().setActive(false);
    auto& popup = widget(hud, "popupImage", {0, 0}, {10, 10});
    popup.object().addComponent<Canvas>().sortOrder = 5; // a canvas inside a canvas draws on its own

    SceneObject& floating = scene.createObject("floating");
    floating.transform().setPosition({5, 1, 10});
    floating.transform().setLocalScale(Vec3(0.01f));
    Canvas* worldCanvas;
    {
        Scene::Build build(scene);
        worldCanvas = &floating.addComponent<Canvas>();
        worldCanvas->space = Canvas::Space::World;
        // Created after the hud but ordered below it, so its batch coming first shows that
        // sortOrder decides and not creation order.
        worldCanvas->sortOrder = -1;
    }
    Canvas& world = *worldCanvas;
    auto& plus = widget<Text>(world, "plus", {0, 0}, {200, 100});
    plus.string = "+5";
    rt.step();

    UiDrawList list;
    list.build(engine.events());
    ASSERT_EQ(list.batches().size(), 3u);
    EXPECT_TRUE(list.batches()[0].worldSpace);
    EXPECT_EQ(list.batches()[1].canvas, &hud);
    EXPECT_EQ(list.batches()[2].canvas, popup.object().getComponent<Canvas>());
    std::vector<std::string> drawn;
    // Items follow batch order, and inside the hud the order in which the widgets were created.
    for (const UiDrawItem& item : list.items()) drawn.push_back(item.source->object().name());
    EXPECT_EQ(drawn, (std::vector<std::string>{"plus", "photo", "label", "popupImage"}));

    EXPECT_EQ(floating.transform().position(), Vec3(5, 1, 10)) << "world canvases keep their pose";
    const UiDrawItem& plusItem = *list.itemsOf(plus).at(0);
    // The world canvas is sized by its object's scale, not by the screen: a font size of 48 * 0.01
    // = 0.48. The hud label below has the same 48 at a screen scale of 0.5, giving 24.
    EXPECT_NEAR(plusItem.fontSize, 0.48f, 1e-5f);
    EXPECT_NEAR(plusItem.corners[0].z, 10.f, 1e-5f);

    const UiDrawItem& photoItem = *list.itemsOf(photo).at(0);
    EXPECT_EQ(photoItem.sprite, picture.get());
    // At scale 0.5 the 2:1 picture covers 200 x 100 pixels around the centre (270, 480).
    EXPECT_EQ(photoItem.bounds.min, Vec2(170, 430)); // 400x200 of the 400x400 rect, centred
    EXPECT_EQ(photoItem.bounds.max, Vec2(370, 530));
    // The full rect reaches from y 380 to 580, so this point lies inside it but below the drawn
    // picture, which starts at 430.
    EXPECT_TRUE(photo.containsScreenPoint({172, 400})) << "presses land on the whole rect";

    const UiDrawItem& labelItem = *list.itemsOf(label).at(0);
    EXPECT_EQ(labelItem.kind, UiDrawKind::Text);
    EXPECT_EQ(labelItem.text, "LEVEL 3");
    EXPECT_EQ(labelItem.fontSize, 24.f);
    EXPECT_TRUE(labelItem.bold);
}

TEST_F(CanvasTest, RectFollowsTurnsAndScaleOfItsObject) {
    Canvas& hud = canvas();
    auto& card = widget(hud, "card", {0, 0}, {400, 100});
    card.transform().setLocalEulerAngles({0, 0, 90});
    const Vec2 centre{270, 480};
    // The card is 200 x 50 pixels before the turn and 50 x 200 after it. A point 90 above the
    // centre is within the half height of 100, while one 90 to the side is past the half width of
    // 25.
    EXPECT_TRUE(card.containsScreenPoint(centre + Vec2(0, 90)));
    EXPECT_FALSE(card.containsScreenPoint(centre + Vec2(90, 0)));
    expectNear(card.screenRect().size(), {50, 200}, "turned rect");
    card.transform().setLocalScale(Vec3(0.f));
    // At zero scale the rect has no area, so even its own centre must not count as a hit.
    EXPECT_FALSE(card.containsScreenPoint(centre)) << "popping in from nothing";
    card.pivot = {0, 0};
    card.transform().setLocalScale(Vec3(1.f));
    card.transform().setLocalEulerAngles({0, 0, 0});
    // With the pivot in the corner, the object's position becomes the rect's minimum instead of
    // its middle.
    expectNear(card.screenRect().min, centre, "pivot at the bottom-left");
}

} // namespace
} // namespace uitest
