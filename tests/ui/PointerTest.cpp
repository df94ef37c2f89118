// Hit order, press and release delivery, and when buttons click.
#include "UiFixture.h"

namespace uitest {
namespace {

struct PointerTest : UiFixture {};

TEST_F(PointerTest, HitsTopmostFirstByCanvasOrderThenHierarchy) {
    // Enabled first but sorted above: the overlay wins wherever it covers.
    Canvas& overlay = canvas("overlay", 1);
    Canvas& hud = canvas("hud", 0);
    auto& back = widget(hud, "back", {0, 0}, {800, 800});
    widget(back, "backChild", {-200, 0}, {200, 200}); // children draw above their parent...
    widget(hud, "front", {200, 0}, {300, 300});       // ...and later siblings above both
    auto& glass = widget(hud, "glass", {200, 0}, {100, 100});
    glass.raycastTarget = false; // drawn on top, but presses go through it
    auto& late = widget(back, "late", {200, 0}, {100, 100});
    late.object().addComponent<Image>().size = {40, 40}; // a second image on the same object
    widget(overlay, "popup", {0, 300}, {200, 200});
    widget(hud, "underPopup", {0, 300}, {200, 200});
    rt.step();

    // Pixels: the canvas centre is (270, 480) and one reference unit is half a pixel.
    const struct {
        Vec2 at;
        const char* expected;
    } cases[] = {
        {{270, 480}, "back"},  {{170, 480}, "backChild"}, {{370, 480}, "front"},
        {{270, 630}, "popup"}, {{20, 100}, nullptr},      {{370, 560}, "back"},
    };
    for (const auto& c : cases) {
        const Graphic* hit = engine.events().raycast(c.at);
        EXPECT_EQ(hit ? hit->object().name() : std::string("nothing"), c.expected ? c.expected : "nothing")
            << "at " << c.at.x << "," << c.at.y;
    }
    // "late" sits under "front" even though it is the deeper object: hierarchy order, not depth.
    EXPECT_EQ(engine.events().raycast({370, 480})->object().name(), "front");

    // The draw list is the same walk the other way round.
    UiDrawList list;
    list.build(engine.events());
    std::vector<std::string> drawn;
    for (const UiDrawItem& item : list.items()) drawn.push_back(item.source->object().name());
    EXPECT_EQ(drawn,
              (std::vector<std::string>{"back", "backChild", "late", "late", "front", "glass", "underPopup", "popup"}));
    ASSERT_EQ(list.batches().size(), 2u);
    EXPECT_EQ(list.batches()[1].canvas, &overlay);
}

TEST_F(PointerTest, PressOnAButtonNeverReachesTheElementBelow) {
    Canvas& hud = canvas();
    auto& panel = widget(hud, "panel", {0, 0}, {1000, 1000});
    pressLog(panel, "panel");
    auto& playImage = widget(panel, "play", {0, 0}, {200, 200});
    auto& play = playImage.object().addComponent<Button>();
    int clicks = 0;
    play.onClick = [&clicks] { ++clicks; };
    auto& lockedImage = widget(panel, "locked", {0, 300}, {200, 200});
    lockedImage.object().addComponent<Button>().interactable = false;
    // A plain image lying over the panel (not inside it): it takes the press and handles nothing.
    auto& label = widget(hud, "label", {0, -300}, {200, 200});
    rt.step();

    rt.tap(pixels(play));
    EXPECT_EQ(clicks, 1);
    rt.tap(pixels(lockedImage));
    rt.tap(pixels(label));
    EXPECT_TRUE(lines.empty()) << "the panel heard a press meant for something above it";
    EXPECT_TRUE(engine.events().pressBeganOverUi());

    rt.tap(pixels(panel) + Vec2(150, 0)); // bare panel
    EXPECT_EQ(lines, (std::vector<std::string>{"panel down", "panel up over"}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, ReleaseGoesToTheHandlerThatGotThePress) {
    Canvas& hud = canvas();
    auto& a = widget(hud, "a", {-200, 0}, {200, 200});
    auto& b = widget(hud, "b", {200, 0}, {200, 200});
    pressLog(a, "a");
    pressLog(b, "b");
    rt.step();

    gesture(pixels(a), pixels(b), pixels(b));
    EXPECT_EQ(lines, (std::vector<std::string>{"a down", "a up off"}));

    lines.clear();
    gesture({5, 5}, pixels(a), pixels(a)); // began on nothing: no UI hears of it
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(engine.events().pressBeganOverUi());

    // The pressed handler dies mid-press: the release has nowhere to go.
    rt.press(pixels(a));
    rt.step();
    scene.destroy(a.object());
    rt.step();
    rt.release();
    rt.step();
    EXPECT_EQ(lines, (std::vector<std::string>{"a down"}));
    EXPECT_EQ(engine.events().pressedHandler(), nullptr);
}

TEST_F(PointerTest, ButtonClicksOnlyWhenReleasedOverTheButtonItWasPressedOn) {
    Canvas& hud = canvas();
    auto& imageA = widget(hud, "a", {-200, 0}, {200, 200});
    auto& imageB = widget(hud, "b", {200, 0}, {200, 200});
    int clicksA = 0, clicksB = 0;
    imageA.object().addComponent<Button>().onClick = [&] { ++clicksA; };
    imageB.object().addComponent<Button>().onClick = [&] { ++clicksB; };
    rt.step();
    const Vec2 a = pixels(imageA), b = pixels(imageB), empty{20, 20};

    const struct {
        const char* name;
        Vec2 down, via, up;
        int a, b;
    } cases[] = {
        {"tap", a, a, a, 1, 0},
        {"slid off and let go", a, empty, empty, 0, 0},
        {"slid onto another button", a, b, b, 0, 0},
        {"slid off and back", a, empty, a, 1, 0},
        {"pressed outside, released on it", empty, b, b, 0, 0},
    };
    for (const auto& c : cases) {
        clicksA = clicksB = 0;
        gesture(c.down, c.via, c.up);
        EXPECT_EQ(clicksA, c.a) << c.name;
        EXPECT_EQ(clicksB, c.b) << c.name;
    }
}

TEST_F(PointerTest, PressedTintShowsOnlyWhileHeldOverTheButton) {
    Canvas& hud = canvas();
    auto& image = widget(hud, "a", {0, 0}, {200, 200});
    image.color = Color::hex(0xFF8000);
    auto& button = image.object().addComponent<Button>();
    rt.step();
    auto drawnColor = [&] {
        UiDrawList list;
        list.build(engine.events());
        return list.itemsOf(image).at(0)->color;
    };

    rt.press(pixels(image));
    rt.step();
    EXPECT_TRUE(button.isPressed());
    EXPECT_EQ(drawnColor(), multiply(image.color, button.pressedTint));
    rt.moveTo({10, 10});
    rt.step();
    EXPECT_FALSE(button.isPressed());
    EXPECT_EQ(drawnColor(), image.color);
    rt.release();
    rt.step();

    button.interactable = false;
    rt.step();
    EXPECT_EQ(drawnColor(), multiply(image.color, button.disabledTint));
}

TEST_F(PointerTest, PointerOverUiFollowsRaycastTargetsOnly) {
    Canvas& hud = canvas();
    auto& bar = widget<ProgressBar>(hud, "bar", {0, 0}, {400, 60}); // bars let presses through
    auto& icon = widget(hud, "icon", {0, 400}, {100, 100});
    rt.moveTo(pixels(bar));
    rt.step();
    EXPECT_FALSE(engine.events().isPointerOverUi());
    rt.moveTo(pixels(icon));
    rt.step();
    EXPECT_TRUE(engine.events().isPointerOverUi());
    icon.object().setActive(false);
    EXPECT_FALSE(engine.events().isPointerOverUi());
    hud.setEnabled(false);
    icon.object().setActive(true);
    EXPECT_FALSE(engine.events().isPointerOverUi()) << "a disabled canvas takes no presses";
}

} // namespace
} // namespace uitest
