#include "AutoplayDriver.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include "backends/headless/HeadlessRuntime.h"
#include "board/PlayerCharacter.h"
#include "boot/StoredKeys.h"
#include "platform/engine/Engine.h"
#include "platform/paint/PaintableTexture.h"
#include "platform/paint/TexturePainter.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "play/GameManager.h"
#include "play/LevelContainer.h"
#include "ui/UIManager.h"

namespace launcher {

using platform::Vec2;
using platform::Vec3;

namespace {

// How long a garment's box must hold still (scale-in, slide-in) before strokes are planned.
constexpr int kStableFramesBeforePlanning = 6;
// A waypoint the iron makes no headway toward for this long is given up (board limits, a
// row the clamp cannot reach).
constexpr double kWaypointPatience = 1.2;
// Proportional gain from the on-screen error to the finger move of a frame. Below 0.5 the
// one-frame lag between finger and iron cannot make it overshoot.
constexpr float kFollowGain = 0.45f;
// Folding taps: held for this long, then this long between taps.
constexpr double kTapHold = 0.05;
constexpr double kTapGap = 0.12;
// The level-complete screen is given this long to settle before its button is pressed, and
// a press that loads nothing within kReloadPatience is tried again.
constexpr double kPlaySettle = 1.0;
constexpr double kReloadPatience = 3.0;

platform::Vec2 xy(const Vec3& v) { return {v.x, v.y}; }

} // namespace

AutoplayPointer AutoplayPointer::headless(platform::HeadlessRuntime& runtime) {
    AutoplayPointer p;
    p.press = [&runtime](Vec2 at) { runtime.press(at); };
    p.moveTo = [&runtime](Vec2 to) { runtime.moveTo(to); };
    p.release = [&runtime] { runtime.release(); };
    return p;
}

AutoplayPointer AutoplayPointer::engineInput(platform::Engine& engine) {
    // The release lands where the last press or move put the pointer.
    auto last = std::make_shared<Vec2>(0.f);
    AutoplayPointer p;
    p.press = [&engine, last](Vec2 at) {
        *last = at;
        engine.input().pointerPress(at);
    };
    p.moveTo = [&engine, last](Vec2 to) {
        *last = to;
        engine.input().pointerMove(to);
    };
    p.release = [&engine, last] { engine.input().pointerRelease(*last); };
    return p;
}

AutoplayDriver::AutoplayDriver(platform::Engine& engine, AutoplayPointer pointer, int levels)
    : AutoplayDriver(engine, std::move(pointer), levels, Settings{}) {}

AutoplayDriver::AutoplayDriver(platform::Engine& engine, AutoplayPointer pointer, int levels, Settings settings)
    : engine(engine), pointer(std::move(pointer)), config(settings), levelsWanted(std::max(1, levels)) {}

double AutoplayDriver::now() const { return engine.time().timeAsDouble(); }

Vec2 AutoplayDriver::screenSize() const {
    return {static_cast<float>(engine.screen().width()), static_cast<float>(engine.screen().height())};
}

Vec2 AutoplayDriver::anchorPoint() const {
    const Vec2 s = screenSize();
    return {s.x * 0.5f, s.y * 0.42f};
}

bool AutoplayDriver::insideSafeArea(Vec2 p) const {
    const Vec2 s = screenSize();
    const float margin = std::min(s.x, s.y) * 0.08f;
    return p.x > margin && p.x < s.x - margin && p.y > margin && p.y < s.y * 0.8f;
}

std::string AutoplayDriver::stage() const {
    switch (current) {
    case Stage::WaitForLevel: return "waiting for the game scene";
    case Stage::Ironing: {
        std::ostringstream s;
        s << "ironing garment " << (garmentIndex + 1) << " (pass " << std::max(passes, 1) << ")";
        return s.str();
    }
    case Stage::Folding: return "folding in the closet";
    case Stage::LevelComplete: return "pressing the level-complete screen's play button";
    case Stage::WaitForReload: return "waiting for the next level to load";
    }
    return "unknown";
}

void AutoplayDriver::fingerDown(Vec2 at) {
    if (commandIssued || fingerHeld) return;
    pointer.press(at);
    finger = at;
    fingerHeld = true;
    commandIssued = true;
}

void AutoplayDriver::fingerMove(Vec2 to) {
    if (commandIssued || !fingerHeld) return;
    pointer.moveTo(to);
    finger = to;
    commandIssued = true;
}

void AutoplayDriver::fingerUp() {
    if (commandIssued || !fingerHeld) return;
    pointer.release();
    fingerHeld = false;
    commandIssued = true;
}

void AutoplayDriver::fail(const std::string& why) {
    if (failureText.empty()) failureText = why;
    if (fingerHeld && !commandIssued) fingerUp();
}

game::GameManager* AutoplayDriver::gameManager() {
    const int loads = engine.scenes().loadsCompleted();
    if (loads != loadsLooked) {
        loadsLooked = loads;
        const std::vector<game::GameManager*> found = engine.scene().findComponents<game::GameManager>(true);
        sceneManager = found.empty() ? nullptr : found.front();
    }
    return sceneManager && game::GameManager::instance(engine) == sceneManager ? sceneManager : nullptr;
}

void AutoplayDriver::beforeFrame() {
    commandIssued = false;
    if (finished()) return;
    if (driverStart < 0.0) driverStart = now();

    // An advert on screen takes every press; what lies under it waits until it has closed.
    if (engine.services().adverts().isShowing()) {
        if (fingerHeld) fingerUp();
        return;
    }
    game::GameManager* gm = gameManager();
    if (current == Stage::WaitForLevel || current == Stage::WaitForReload) {
        const bool freshLoad = engine.scenes().loadsCompleted() != loadsSeen;
        if (gm && freshLoad && engine.scenes().loadedSceneName() == "main") {
            startLevel(*gm);
        } else {
            if (fingerHeld) fingerUp();
            if (current == Stage::WaitForReload && now() - stageStart > kReloadPatience) {
                current = Stage::LevelComplete; // the press did not take: look for the button again
                stageStart = now() - kPlaySettle;
            }
            const double waited = now() - (current == Stage::WaitForLevel && completed == 0 ? driverStart : levelStart);
            if (waited > config.levelTimeLimit) {
                std::ostringstream s;
                s << "autoplay: the game scene \"main\" did not start within " << config.levelTimeLimit
                  << " simulated seconds";
                fail(s.str());
            }
            return;
        }
    }
    if (!gm) return;
    if (engine.scenes().loadsCompleted() != loadsSeen && (current == Stage::Ironing || current == Stage::Folding)) {
        // The level was loaded again before it completed (a retry): play it from the start,
        // within the same time limit.
        const double began = levelStart;
        startLevel(*gm);
        levelStart = began;
    }

    if (now() - levelStart > config.levelTimeLimit && current != Stage::LevelComplete) {
        std::ostringstream s;
        s << "autoplay: level " << gm->CurrentLevel << " did not complete within " << config.levelTimeLimit
          << " simulated seconds (stuck " << stage() << ")";
        fail(s.str());
        return;
    }

    switch (current) {
    case Stage::Ironing:
        if (gm->levelIsComplete) {
            completeLevel(*gm);
        } else if (gm->isClosetShown) {
            current = Stage::Folding;
            stageStart = now();
            nextTapAt = now();
            if (fingerHeld) fingerUp();
        } else {
            iron(*gm);
        }
        break;
    case Stage::Folding:
        if (gm->levelIsComplete)
            completeLevel(*gm);
        else
            fold(*gm);
        break;
    case Stage::LevelComplete: pressPlay(*gm); break;
    case Stage::WaitForLevel:
    case Stage::WaitForReload: break;
    }
}

void AutoplayDriver::startLevel(game::GameManager& gm) {
    (void)gm;
    // A press held over a load went to the old scene's touch area; the new one must see its own.
    fingerUp();
    loadsSeen = engine.scenes().loadsCompleted();
    current = Stage::Ironing;
    levelStart = now();
    stageStart = now();
    garmentIndex = -1;
    waypoints.clear();
    nextWaypoint = 0;
    stableFrames = 0;
    passes = 0;
    upFrames = 0;
    tapPhase = 0;
}

std::optional<platform::Bounds> AutoplayDriver::garmentBounds(game::GameManager& gm) const {
    if (!gm.currentLevelContainer) return std::nullopt;
    const auto& slots = gm.currentLevelContainer->myShirtTex;
    if (gm.currentClothingIndex < 0 || static_cast<std::size_t>(gm.currentClothingIndex) >= slots.size())
        return std::nullopt;
    platform::PaintableTexture* slot = slots[static_cast<std::size_t>(gm.currentClothingIndex)];
    if (!slot || !slot->object().activeInHierarchy()) return std::nullopt;
    auto* renderer = slot->object().getComponentInChildren<platform::MeshRenderer>();
    if (!renderer) return std::nullopt;
    return renderer->worldBounds();
}

void AutoplayDriver::planStrokes(const platform::Bounds& box, float brushRadius) {
    waypoints.clear();
    nextWaypoint = 0;
    const float r = std::max(brushRadius, 0.05f);
    Vec3 lo = box.min();
    Vec3 hi = box.max();
    // Keep every waypoint where the board's limits let the iron go.
    game::GameManager* gm = gameManager();
    if (gm && gm->minPosition && gm->maxPosition && gm->minYPosition && gm->maxYPosition) {
        const float pad = r * 0.25f;
        lo.x = std::max(lo.x, gm->minPosition->position().x + pad);
        hi.x = std::min(hi.x, gm->maxPosition->position().x - pad);
        lo.z = std::max(lo.z, gm->minYPosition->position().z + pad);
        hi.z = std::min(hi.z, gm->maxYPosition->position().z - pad);
    }
    const float inset = r * 0.6f;
    const float spacing = r * 1.4f;
    // Later passes shift the rows by half a spacing, to reach what the first pass left.
    const float shift = (passes % 2 == 1) ? spacing * 0.5f : 0.f;
    const float y = box.center.y;
    const float x0 = std::min(lo.x + inset, (lo.x + hi.x) * 0.5f);
    const float x1 = std::max(hi.x - inset, (lo.x + hi.x) * 0.5f);
    const float zStart = std::min(lo.z + inset + shift, hi.z);
    bool leftToRight = true;
    for (float z = zStart; z <= hi.z - inset * 0.5f || waypoints.empty(); z += spacing) {
        waypoints.push_back({leftToRight ? x0 : x1, y, z});
        waypoints.push_back({leftToRight ? x1 : x0, y, z});
        leftToRight = !leftToRight;
        if (waypoints.size() > 400) break;
    }
    ++passes;
}

void AutoplayDriver::iron(game::GameManager& gm) {
    if (!gm.isGameStarted) {
        // The first touch: the press lowers the iron and the first fixed step with it held
        // starts play.
        fingerDown(anchorPoint());
        return;
    }
    if (gm.pendingTransition || gm.isDoingPreLevelComplete) {
        // A garment change or the walk to the closet: the finger can rest.
        fingerUp();
        garmentIndex = -1;
        return;
    }
    if (gm.currentClothingIndex != garmentIndex) {
        garmentIndex = gm.currentClothingIndex;
        waypoints.clear();
        nextWaypoint = 0;
        stableFrames = 0;
        passes = 0;
    }
    const std::optional<platform::Bounds> box = garmentBounds(gm);
    if (!box) return; // not shown yet: the time limit reports a garment that never comes

    if (nextWaypoint >= waypoints.size()) {
        const bool still =
            glm::length(box->center - lastBox.center) < 1e-3f && glm::length(box->size - lastBox.size) < 1e-3f;
        stableFrames = still ? stableFrames + 1 : 0;
        lastBox = *box;
        if (stableFrames < kStableFramesBeforePlanning) return;
        const float radius = gm.myhitBetween ? gm.myhitBetween->brushRadius : 0.3f;
        planStrokes(*box, radius);
        waypointSince = now();
        bestDistance = 1e30f;
    }

    platform::Camera* cam = gm.myCam ? gm.myCam : platform::Camera::main(engine.scene());
    if (!cam) return;
    platform::Transform* brushAt = gm.myhitBetween ? &gm.myhitBetween->transform()
                                   : gm.myChar     ? &gm.myChar->transform()
                                                   : nullptr;
    if (!brushAt) return;

    const Vec3 brush = brushAt->position();
    const Vec3 target = waypoints[nextWaypoint];
    const float radius = gm.myhitBetween ? gm.myhitBetween->brushRadius : 0.3f;
    const float worldGap = glm::length(Vec2(target.x - brush.x, target.z - brush.z));
    if (worldGap < bestDistance - 1e-3f) {
        bestDistance = worldGap;
        waypointSince = now();
    }
    if (worldGap < radius * 0.35f || now() - waypointSince > kWaypointPatience) {
        ++nextWaypoint;
        waypointSince = now();
        bestDistance = 1e30f;
        return;
    }

    if (!fingerHeld) {
        if (upFrames > 0) {
            --upFrames;
            return;
        }
        fingerDown(anchorPoint());
        return;
    }
    // Steer by what the screen shows: the error between the iron and the waypoint on screen.
    const Vec2 error = xy(cam->worldToScreenPoint(target)) - xy(cam->worldToScreenPoint(brush));
    Vec2 move = error * kFollowGain;
    const float len = glm::length(move);
    if (len > config.maxFingerStep) move *= config.maxFingerStep / len;
    const Vec2 next = finger + move;
    if (!insideSafeArea(next)) {
        // The finger would leave the screen: lift, and start a new stroke from the middle.
        fingerUp();
        upFrames = 1;
        return;
    }
    fingerMove(next);
}

void AutoplayDriver::fold(game::GameManager& gm) {
    (void)gm;
    if (fingerHeld) {
        if (now() >= nextTapAt) {
            fingerUp();
            nextTapAt = now() + kTapGap;
        }
        return;
    }
    if (now() >= nextTapAt) {
        fingerDown(anchorPoint());
        nextTapAt = now() + kTapHold;
    }
}

std::optional<Vec2> AutoplayDriver::playButtonPoint(game::GameManager& gm) const {
    if (!gm.myUI || !gm.myUI->levelCompleteUI || !gm.myUI->levelCompleteUI->activeInHierarchy()) return std::nullopt;
    const std::vector<platform::Button*> buttons =
        gm.myUI->levelCompleteUI->getComponentsInChildren<platform::Button>();
    platform::Button* play = nullptr;
    for (platform::Button* b : buttons)
        if (b->enabled() && b->object().name() == "PlayButton") play = b;
    if (!play && !buttons.empty()) play = buttons.front();
    if (!play) return std::nullopt;
    platform::Graphic* face =
        play->targetGraphic ? play->targetGraphic : play->object().getComponent<platform::Graphic>();
    if (!face) return std::nullopt;
    const Vec2 centre = face->screenRect().center();
    // Press it only where it is what the player would touch.
    platform::Graphic* top = engine.events().raycast(centre);
    if (!top) return std::nullopt;
    if (&top->object() != &play->object() && !top->object().transform().isChildOf(play->object().transform()))
        return std::nullopt;
    return centre;
}

void AutoplayDriver::pressPlay(game::GameManager& gm) {
    if (fingerHeld) {
        fingerUp();
        if (tapPhase == 1) {
            tapPhase = 0;
            current = Stage::WaitForReload;
            stageStart = now();
        }
        return;
    }
    if (now() - stageStart < kPlaySettle) return;
    const std::optional<Vec2> at = playButtonPoint(gm);
    if (!at) {
        if (now() - stageStart > 30.0) fail("autoplay: the level-complete screen shows no play button to press");
        return;
    }
    fingerDown(*at);
    tapPhase = 1;
}

void AutoplayDriver::completeLevel(game::GameManager& gm) {
    AutoplayLevel l;
    l.level = gm.CurrentLevel;
    l.garments = gm.isOneShirtMode ? 1 : 3;
    l.coins = engine.store().getInt(game::keys::coins, game::keys::coinsAbsent);
    l.runScore = gm.score;
    l.seconds = now() - levelStart;
    l.totalSeconds = now() - driverStart;
    // Dropped in halves, so the list stays cheap to keep and at least keptLevels long.
    if (levels.size() >= 2 * std::max<std::size_t>(config.keptLevels, 1))
        levels.erase(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2));
    levels.push_back(l);
    ++completed;
    if (onLevelCompleted) onLevelCompleted(l);
    fingerUp();
    if (completed >= levelsWanted) {
        done = true;
        return;
    }
    current = Stage::LevelComplete;
    stageStart = now();
    tapPhase = 0;
}

} // namespace launcher
