// The 3D scene drawn smaller and scaled up to the window: the picture stays the same, the
// text (screen and world canvases) stays sharp and keeps hiding behind what is in front of
// it; and the choice of scale from the frame cost settles instead of see-sawing.
#include "DesktopFixture.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <tuple>
#include <utility>

#include "backends/desktop/SceneResolution.h"

namespace desktoptest {
namespace {

/// The pixel a world point lands on.
Vec2 pixelOf(const Camera& camera, Vec3 world, int width, int height) {
    const Vec4 clip = camera.viewProjectionMatrix() * Vec4(world, 1.f);
    return {(clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width),
            (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(height)};
}

/// Mean absolute difference of the channels of two frames in a rectangle, 0 to 255.
double meanDifference(const PixelImage& a, const PixelImage& b, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgba8 p = a.at(x, y), q = b.at(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            n += 3;
        }
    return sum / std::max(n, 1);
}

struct Frame {
    PixelImage image;
    Vec2 shown, hidden; // where the visible and the hidden world labels are
    float scale = 0.f;
};

/// The board scene with a screen panel and label, a world "+1" above the board and another
/// under it (the board hides it), drawn at `scale`.
Frame drawAt(float scale) {
    DesktopSettings settings = offscreenSettings();
    settings.sceneScale = scale;
    auto rt = openOffscreen(settings);
    if (!rt) return {};
    BoardScene board(rt->engine());
    Scene& s = rt->engine().scene();
    const Vec3 shownAt{-1.f, 0.8f, 0.f}, hiddenAt{1.f, -1.5f, 0.f};
    {
        Scene::Build build(s);
        auto& canvasObject = s.createObject("canvas");
        canvasObject.addComponent<Canvas>();
        auto& panelObject = s.createObject("panel", &canvasObject.transform());
        panelObject.transform().setLocalPosition({0.f, 700.f, 0.f});
        auto& panel = panelObject.addComponent<Image>();
        panel.size = {800.f, 200.f};
        panel.color = Color::hex(0x33415C);
        auto& labelObject = s.createObject("label", &canvasObject.transform());
        labelObject.transform().setLocalPosition({0.f, 700.f, 0.f});
        auto& label = labelObject.addComponent<Text>();
        label.size = {800.f, 200.f};
        label.string = "WRINKLE";
        label.fontSize = 120.f;
        for (const Vec3& at : {shownAt, hiddenAt}) {
            auto& root = s.createObject("plusOne");
            root.transform().setPosition(at);
            auto& canvas = root.addComponent<Canvas>();
            canvas.space = Canvas::Space::World;
            canvas.referenceResolution = {1.5f, 0.8f};
            auto& textObject = s.createObject("text", &root.transform());
            textObject.transform().setLocalRotation(board.camera->transform().rotation());
            auto& text = textObject.addComponent<Text>();
            text.size = {1.5f, 0.8f};
            text.string = "+1";
            text.fontSize = 0.6f;
            text.bold = true;
            text.color = Color::white();
        }
    }
    rt->step(2);
    Frame f;
    f.image = rt->capture();
    f.scale = rt->sceneScale();
    f.shown = pixelOf(*board.camera, shownAt, f.image.width, f.image.height);
    f.hidden = pixelOf(*board.camera, hiddenAt, f.image.width, f.image.height);
    return f;
}

TEST(SceneScale, AHalfSizeSceneLooksTheSameAndItsTextStaysSharp) {
    const Frame full = drawAt(1.f);
    const Frame half = drawAt(0.5f);
    ASSERT_EQ(full.image.width, 540);
    ASSERT_EQ(half.image.width, 540) << "the window keeps its size; only the scene is drawn smaller";
    ASSERT_EQ(half.image.height, 960);
    EXPECT_EQ(half.scale, 0.5f);

    // The scene: the board's middle and the clear colour in the corner as at full size.
    for (const auto& [name, x0, y0, x1, y1] : {std::tuple{"board", 250, 400, 290, 440}, {"corner", 0, 0, 20, 20}}) {
        const Color a = meanColor(full.image, x0, y0, x1, y1), b = meanColor(half.image, x0, y0, x1, y1);
        EXPECT_NEAR(a.r, b.r, 0.02f) << name;
        EXPECT_NEAR(a.g, b.g, 0.02f) << name;
        EXPECT_NEAR(a.b, b.b, 0.02f) << name;
    }
    // Screen text over its panel: the same pixels, drawn at full size.
    EXPECT_LT(meanDifference(full.image, half.image, 80, 790, 460, 870), 0.5) << "the screen UI was scaled";

    // The world "+1" over the board: drawn after the scene is scaled up, so its letters are as
    // sharp as at full size, not a blurred half-size copy.
    const int sx = static_cast<int>(full.shown.x), sy = static_cast<int>(full.shown.y);
    ASSERT_TRUE(sx > 60 && sx < 480 && sy > 60 && sy < 900) << sx << "," << sy;
    const WhiteArea letters = whiteArea(full.image, sx - 50, sy - 35, sx + 50, sy + 35);
    ASSERT_GT(letters.share, 0.03) << "the world label is not drawn at all";
    const WhiteArea halfLetters = whiteArea(half.image, sx - 50, sy - 35, sx + 50, sy + 35);
    EXPECT_NEAR(halfLetters.share, letters.share, letters.share * 0.1);
    EXPECT_LT(meanDifference(full.image, half.image, sx - 50, sy - 35, sx + 50, sy + 35), 4.0)
        << "the world label was drawn in the small picture";

    // The one under the board stays hidden: the scene's depth came along.
    const int hx = static_cast<int>(full.hidden.x), hy = static_cast<int>(full.hidden.y);
    ASSERT_TRUE(hx > 60 && hx < 480 && hy > 60 && hy < 900) << hx << "," << hy;
    EXPECT_LT(whiteArea(full.image, hx - 50, hy - 35, hx + 50, hy + 35).share, 0.002);
    EXPECT_LT(whiteArea(half.image, hx - 50, hy - 35, hx + 50, hy + 35).share, 0.002)
        << "the world label under the board shows through it";
    if (HasFailure()) {
        keepForInspection(full.image, "scene-scale-full");
        keepForInspection(half.image, "scene-scale-half");
    }
}

TEST(SceneScale, FollowsTheFrameCostOnlyOnASoftwareRasteriserWhenAsked) {
    DesktopSettings settings = offscreenSettings();
    settings.sceneScale = 0.8f;
    {
        auto rt = openOffscreen(settings);
        ASSERT_TRUE(rt);
        EXPECT_FALSE(rt->dynamicResolution());
        EXPECT_EQ(rt->sceneScale(), 0.8f);
    }
    settings.dynamicResolution = true;
    auto rt = openOffscreen(settings);
    ASSERT_TRUE(rt);
    ASSERT_TRUE(rt->softwareRenderer());
    EXPECT_TRUE(rt->dynamicResolution());
    EXPECT_EQ(rt->sceneScale(), SceneResolution::startScale);
    BoardScene board(rt->engine());
    rt->step(30);
    const float now = rt->sceneScale();
    EXPECT_TRUE(std::find(SceneResolution::steps.begin(), SceneResolution::steps.end(), now) !=
                SceneResolution::steps.end())
        << now;
    EXPECT_EQ(rt->capture().width, 540);
}

/// Runs `frames` frames whose cost the model gives for the current scale; counts the changes.
struct CostRun {
    int changes = 0, climbsToFull = 0;
    float last = 0.f;
};
CostRun simulate(SceneResolution& r, int frames, const std::function<float(float scale, int frame)>& cost) {
    CostRun run;
    run.last = r.scale();
    for (int i = 0; i < frames; ++i) {
        r.frameCost(cost(r.scale(), i));
        if (r.scale() != run.last) {
            ++run.changes;
            if (r.scale() == 1.f) ++run.climbsToFull;
            run.last = r.scale();
        }
    }
    return run;
}

/// A little deterministic jitter, as a busy machine adds.
float jitter(int frame) { return static_cast<float>((static_cast<std::uint32_t>(frame) * 2654435761u) >> 29) * 0.2f; }

TEST(SceneResolution, SettlesOnTheLargestScaleThatKeepsTheFrameInItsBudget) {
    struct Case {
        const char* name;
        std::function<float(float, int)> cost;
        float settles;
        int maxChanges;
    } cases[] = {
        // 1 ms of game and 10 ms of pixels at full size (and up to 1.4 ms of jitter): 0.9 holds
        // the budget, full size might not.
        {"fill-bound", [](float s, int i) { return 1.f + 10.f * s * s + jitter(i); }, 0.9f, 2},
        {"light", [](float s, int i) { return 1.f + 4.f * s * s + jitter(i); }, 1.f, 3},
        {"hopeless", [](float s, int i) { return 20.f + 30.f * s * s + jitter(i); }, 0.5f, 2},
    };
    for (const Case& c : cases) {
        SceneResolution r = SceneResolution::automatic();
        EXPECT_EQ(r.scale(), SceneResolution::startScale);
        const CostRun run = simulate(r, 4000, c.cost);
        EXPECT_EQ(run.last, c.settles) << c.name;
        EXPECT_LE(run.changes, c.maxChanges) << c.name << ": it see-saws";
    }
}

TEST(SceneResolution, IgnoresStallsAndBacksOffFromAClimbThatFails) {
    // A load or a dragged window is not a reason to blur the scene.
    SceneResolution r = SceneResolution::automatic();
    const CostRun stalls = simulate(r, 400, [](float, int i) { return i % 50 == 0 ? 400.f : 6.f; });
    EXPECT_EQ(stalls.last, 1.f);
    // Full size costs far more than the steps below it predict (say a shader only the
    // sharpest picture pays for): each failed climb makes the next one wait twice as long.
    SceneResolution s = SceneResolution::automatic();
    const CostRun run = simulate(s, 5000, [](float scale, int i) { return (scale == 1.f ? 22.f : 6.f) + jitter(i); });
    EXPECT_EQ(run.last, 0.9f);
    EXPECT_GE(run.climbsToFull, 2) << "it should still try again now and then";
    EXPECT_LE(run.climbsToFull, 8) << "it keeps climbing into frames it cannot hold";
    // A fixed scale is only clamped, whatever the frames cost.
    for (const auto& [asked, kept] : {std::pair{0.75f, 0.75f}, {0.2f, 0.5f}, {3.f, 1.f}}) {
        SceneResolution f = SceneResolution::fixed(asked);
        simulate(f, 200, [](float, int) { return 40.f; });
        EXPECT_EQ(f.scale(), kept) << asked;
        EXPECT_FALSE(f.isAutomatic());
    }
}

} // namespace
} // namespace desktoptest
