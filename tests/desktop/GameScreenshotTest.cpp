// The real game drawn offscreen, as the launcher runs it in a window: its scenes, played by
// the autoplay through the engine's input. Each picture is judged the way a person looks at it.
#include "DesktopFixture.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

#include "AutoplayDriver.h"
#include "content/GameScenes.h"
#include "content/assets/AssetLibrary.h"
#include "platform/paint/ColorCounter.h"
#include "platform/paint/PaintableTexture.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Animation.h"
#include "play/Clothes.h"
#include "play/ClothesAnimationContainer.h"
#include "play/GameManager.h"
#include "play/LevelContainer.h"

namespace desktoptest {
namespace {

struct ScreenBox {
    int x0, y0, x1, y1;
};

class GameOnScreen {
public:
    GameOnScreen() {
        rt = openOffscreen(offscreenSettings(), testsupport::quietSettings(7));
        if (!rt) return;
        content::registerGameScenes(rt->engine(), content::buildAssetLibrary());
        // A brisk swipe rather than a player's steady drag: the whole run, title to closet,
        // takes under 500 frames.
        launcher::AutoplayDriver::Settings quick;
        quick.maxFingerStep = 30.f;
        driver = std::make_unique<launcher::AutoplayDriver>(
            rt->engine(), launcher::AutoplayPointer::engineInput(rt->engine()), 1, quick);
    }

    /// Frames as the launcher draws them (the autoplay's command first, when it plays), until
    /// `done` holds; false after `limit` frames.
    bool runUntil(const std::function<bool()>& done, int limit, bool autoplay = true) {
        for (int i = 0; i < limit; ++i) {
            rt->processEvents();
            if (autoplay) driver->beforeFrame();
            rt->frame(1.f / 60.f);
            if (done()) return true;
        }
        return false;
    }

    game::GameManager* game() { return driver->gameManager(); }

    /// The share of the garment now on the board that is ironed (1: its bar is full).
    float ironed() {
        game::GameManager* gm = game();
        if (!gm || !gm->myColor || gm->currentClothingIndex < 0 || gm->currentClothingIndex > 2) return 0.f;
        const game::Clothes* clothes = gm->currentLevelClothes[static_cast<std::size_t>(gm->currentClothingIndex)];
        return gm->myColor->coveredRatio() * 100.f / (clothes ? clothes->percentageForCompletion : 65.f);
    }

    /// Where the garment now on the board is on screen.
    std::optional<ScreenBox> garmentOnScreen() {
        game::GameManager* gm = game();
        if (!gm || !gm->currentLevelContainer) return std::nullopt;
        const auto& slots = gm->currentLevelContainer->myShirtTex;
        const auto index = static_cast<std::size_t>(gm->currentClothingIndex);
        if (index >= slots.size() || !slots[index]) return std::nullopt;
        auto* renderer = slots[index]->object().getComponentInChildren<MeshRenderer>();
        if (!renderer) return std::nullopt;
        return onScreen(renderer->worldBounds());
    }

    /// The folding copy shown in the closet, if one is.
    SkinnedMeshRenderer* foldingCopy() {
        game::GameManager* gm = game();
        if (!gm || !gm->clothesAnimationContainer) return nullptr;
        for (platform::Animation* copy : gm->clothesAnimationContainer->animatableClothing)
            if (copy && copy->object().activeInHierarchy())
                return copy->object().getComponentInChildren<SkinnedMeshRenderer>();
        return nullptr;
    }

    /// Where a world box is on screen.
    std::optional<ScreenBox> onScreen(const Bounds& b) {
        game::GameManager* gm = game();
        if (!gm || !gm->myCam) return std::nullopt;
        float lx = std::numeric_limits<float>::max(), ly = lx, hx = -lx, hy = -lx;
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 at = b.center + b.extents() * Vec3(corner & 1 ? 1.f : -1.f, corner & 2 ? 1.f : -1.f,
                                                          corner & 4 ? 1.f : -1.f);
            const Vec3 p = gm->myCam->worldToScreenPoint(at);
            lx = std::min(lx, p.x), hx = std::max(hx, p.x), ly = std::min(ly, p.y), hy = std::max(hy, p.y);
        }
        auto clampTo = [](float v, int size) { return std::clamp(static_cast<int>(v), 0, size); };
        return ScreenBox{clampTo(lx, 540), clampTo(ly, 960), clampTo(hx, 540), clampTo(hy, 960)};
    }

    std::unique_ptr<DesktopRuntime> rt;
    std::unique_ptr<launcher::AutoplayDriver> driver;
};

TEST(GameScreenshot, TitleThenAGarmentHalfIronedThenTheCloset) {
    GameOnScreen game;
    ASSERT_TRUE(game.rt);
    Engine& engine = game.rt->engine();
    const bool keep = std::getenv("WF_KEEP_FRAMES") != nullptr;

    // The title: the level's board under its banner, before the first touch.
    ASSERT_TRUE(game.runUntil([&] { return game.game() != nullptr; }, 120, false)) << "the game scene never started";
    game.runUntil([] { return false; }, 20, false);
    const PixelImage title = game.rt->capture();
    {
        SCOPED_TRACE("title");
        const Color board = game.game()->myIronBoard->drawnMaterial()->color();
        const Color middle = meanColor(title, 230, 420, 310, 520);
        EXPECT_NEAR(middle.r, board.r, 0.1f);
        EXPECT_NEAR(middle.g, board.g, 0.1f);
        EXPECT_NEAR(middle.b, board.b, 0.1f);
        EXPECT_LT(dominantColorShare(title), 0.8) << "the frame is (nearly) one flat colour";
        // "Level 1" in white on the blue banner: letters, not solid blocks.
        const WhiteArea label = whiteArea(title, 150, 635, 390, 700);
        EXPECT_GT(label.share, 0.1) << "the level label is not drawn";
        EXPECT_LT(label.fill, 0.6) << "the level label is drawn as solid blocks";
        if (HasFailure() || keep) keepForInspection(title, "game-title");
    }

    // Half way through the first garment: the ironed part lies smooth, the rest is creased.
    ASSERT_TRUE(game.runUntil([&] { return game.ironed() >= 0.45f; }, 400))
        << "stuck " << game.driver->stage() << " at " << game.ironed();
    const std::optional<ScreenBox> box = game.garmentOnScreen();
    ASSERT_TRUE(box);
    const PixelImage ironing = game.rt->capture();
    Color pressed; // the ironed cloth as the board shows it
    {
        SCOPED_TRACE("ironing");
        // Bands across the middle of the garment's body, between its hem and its shoulders
        // (whose edges against the board would count as creases).
        const int w = box->x1 - box->x0, h = box->y1 - box->y0;
        ASSERT_GT(w, 100);
        ASSERT_GT(h, 100);
        const int x0 = box->x0 + w / 4, x1 = box->x1 - w / 4;
        double smoothest = 1e9, roughest = 0.0;
        for (int band = 1; band < 9; ++band) {
            const int y0 = box->y0 + band * h / 10;
            const double spread = luminanceSpread(ironing, x0, y0, x1, y0 + h / 10);
            if (spread < smoothest) pressed = meanColor(ironing, x0, y0, x1, y0 + h / 10);
            smoothest = std::min(smoothest, spread);
            roughest = std::max(roughest, spread);
        }
        EXPECT_GT(roughest, 2.0 * smoothest + 3.0) << "smoothest " << smoothest << " roughest " << roughest;
        EXPECT_LT(dominantColorShare(ironing), 0.8);
        if (HasFailure() || keep) keepForInspection(ironing, "game-ironing");
    }

    // The closet, as it turns up, before the first tap folds anything.
    ASSERT_TRUE(game.runUntil([&] { return game.game()->isClosetShown; }, 600)) << "stuck " << game.driver->stage();
    game.runUntil([] { return false; }, 10, false);
    const PixelImage closet = game.rt->capture();
    {
        SCOPED_TRACE("closet");
        EXPECT_FALSE(engine.services().adverts().isShowing());
        // Its upper shelves, the middle third across (the garment being folded stands lower).
        const auto* body = game.game()->closetOBJ->getComponent<MeshRenderer>();
        ASSERT_NE(body, nullptr);
        const std::optional<ScreenBox> cab = game.onScreen(body->worldBounds());
        ASSERT_TRUE(cab);
        const int cw = cab->x1 - cab->x0, ch = cab->y1 - cab->y0;
        ASSERT_GT(cw, 200) << "the closet is too small to read";
        const Color cabinet =
            meanColor(closet, cab->x0 + cw / 3, cab->y0 + ch / 2, cab->x1 - cw / 3, cab->y0 + ch * 7 / 10);
        EXPECT_GT(std::min({cabinet.r, cabinet.g, cabinet.b}), 0.85f) << "the white closet fills the middle";
        // The board reached down to the bottom of the frame; now the backdrop's blue does.
        const Color below = meanColor(closet, 0, 0, 60, 60);
        EXPECT_GT(below.b, below.r + 0.1f) << "the view has not turned from the board";
        EXPECT_LT(dominantColorShare(closet), 0.8);
        // The folded garment wears the ironed one's material: under the closet's lights its
        // smooth middle must still show the colour the board showed, not one washed out to white.
        SkinnedMeshRenderer* copy = game.foldingCopy();
        ASSERT_TRUE(copy && copy->drawnMaterial()) << "no folding copy in the closet";
        const std::optional<ScreenBox> folded = game.onScreen(copy->worldBounds());
        ASSERT_TRUE(folded);
        const int w = folded->x1 - folded->x0, h = folded->y1 - folded->y0;
        ASSERT_GT(w, 60);
        ASSERT_GT(h, 60);
        const Color middle =
            meanColor(closet, folded->x0 + w * 2 / 5, folded->y0 + h / 4, folded->x1 - w * 2 / 5, folded->y1 - h / 4);
        auto saturation = [](const Color& c) {
            const float hi = std::max({c.r, c.g, c.b});
            return hi > 0.f ? (hi - std::min({c.r, c.g, c.b})) / hi : 0.f;
        };
        EXPECT_GT(saturation(middle), 0.65f * saturation(pressed))
            << "folded " << middle.r << " " << middle.g << " " << middle.b << " against the board's " << pressed.r
            << " " << pressed.g << " " << pressed.b;
        EXPECT_LT(std::min({middle.r, middle.g, middle.b}), 0.85f) << "the folded garment is near white";

        // Done means smooth: the garment was finished at its completion share, but the copy in
        // the closet shows no crease. Its material's mask is the garment's: every cloth texel
        // pressed, in the mask and in the texture the frame was drawn with.
        const auto& shown = copy->drawnMaterial()->paintMask();
        ASSERT_TRUE(shown) << "the folded copy has no mask: it would be drawn creased all over";
        const PaintableTexture* garment = nullptr;
        for (const PaintableTexture* p : game.game()->currentLevelContainer->myShirtTex)
            if (p && p->texture() == shown) garment = p;
        ASSERT_TRUE(garment) << "the folded copy does not wear the ironed garment's mask";
        const PaintMask& m = garment->mask();
        int creased = 0;
        for (int y = 0; y < m.height(); ++y)
            for (int x = 0; x < m.width(); ++x)
                if (m.isCloth(x, y) && shown->pixels()[static_cast<std::size_t>(y * m.width() + x)].r != 255) ++creased;
        EXPECT_EQ(creased, 0) << "creased cloth texels in the closet, of " << m.clothTexels();
        EXPECT_EQ(m.paintedClothTexels(), m.clothTexels());
        if (HasFailure() || keep) keepForInspection(closet, "game-closet");
    }
}

} // namespace
} // namespace desktoptest
