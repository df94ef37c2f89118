// The wipe over every reload: a sheet of cloth in the theme's interface colour, as wide as any
// screen, with a scalloped hem on either edge and an iron on its front edge. It lies over
// everything else on the game canvas and takes no presses.

#include "content/GameUiBuilder.h"
#include "content/MainSceneRefs.h"
#include "content/SceneKit.h"
#include "content/assets/AssetLibrary.h"
#include "platform/ui/Canvas.h"
#include "ui/ScreenWipe.h"
#include "ui/UIManager.h"

namespace content {

using platform::Transform;
using platform::Vec2;
using platform::Vec3;

namespace {

// Canvas units. The hem's tiles repeat down the edge, enough of them for the tallest screen;
// a tile's inner part overlaps the body, its bulge reaches `kHemReach` past it.
constexpr Vec2 kHemTile{110.f, 165.f};
constexpr float kHemReach = 58.f;
constexpr int kHemTiles = 26;
constexpr float kSheetWidth = 6000.f;
constexpr float kSheetHeight = 6000.f;
constexpr Vec2 kRider{420.f, 262.f};

} // namespace

void GameUiBuilder::buildScreenWipe(Transform* canvas, MainSceneRefs& refs) {
    platform::SceneObject& holder = kit::object(scene, "ScreenWipe", canvas);
    auto& wipe = holder.addComponent<game::ScreenWipe>();
    wipe.canvas = refs.canvas;
    wipe.color = uiColor(platform::Color::hex(0x3D7BFF)).withAlpha(1.f);
    wipe.sheetWidth = kSheetWidth;
    wipe.edgeReach = kHemReach;

    platform::SceneObject& sheet = kit::object(scene, "WipeSheet", &holder.transform());
    Transform* s = &sheet.transform();
    wipe.sheet = s;
    platform::Image& body = kit::image(scene, "WipeBody", s, Vec2(-kSheetWidth * 0.5f, 0.f),
                                       Vec2(kSheetWidth, kSheetHeight), assets.sprites.white);
    body.preserveAspect = false;
    wipe.tinted.push_back(&body);
    const float inner = kHemTile.x - kHemReach;
    for (int i = 0; i < kHemTiles; ++i) {
        const float y = (static_cast<float>(i) - (kHemTiles - 1) * 0.5f) * kHemTile.y;
        platform::Image& front =
            kit::image(scene, "WipeHem", s, Vec2(kHemTile.x * 0.5f - inner, y), kHemTile, assets.sprites.wipeHem);
        platform::Image& back = kit::image(scene, "WipeHemBack", s, Vec2(-kSheetWidth - kHemTile.x * 0.5f + inner, y),
                                           kHemTile, assets.sprites.wipeHemBack);
        for (platform::Image* hem : {&front, &back}) {
            hem->preserveAspect = false;
            wipe.tinted.push_back(hem);
        }
    }
    // The iron presses the sheet along, its nose at the hem.
    platform::Image& rider =
        kit::image(scene, "WipeIron", s, Vec2(kHemReach - kRider.x * 0.5f, 0.f), kRider, assets.sprites.ironProfile);
    wipe.rider = &rider.object();
    sheet.setActive(false);

    refs.screenWipe = &wipe;
    refs.ui->screenWipe = &wipe;
}

} // namespace content
