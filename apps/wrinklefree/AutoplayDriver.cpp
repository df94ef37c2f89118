#include "AutoplayDriver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <sstream>

#include "backends/headless/HeadlessRuntime.h"
#include "board/GemSpawnerContainer.h"
#include "board/ObstacleManager.h"
#include "board/ObstacleObject.h"
#include "board/PlayerCharacter.h"
#include "boot/StoredKeys.h"
#include "platform/engine/Engine.h"
#include "platform/paint/PaintableTexture.h"
#include "platform/paint/TexturePainter.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "play/GameManager.h"
#include "play/LevelContainer.h"
#include "ui/CustomizationManager.h"
#include "ui/GridContainer.h"
#include "ui/GridItem.h"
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
// However long it waits for obstacles, a waypoint is given up after this long (one an obstacle
// keeps sweeping over is left for the next pass).
constexpr double kWaypointMost = 4.0;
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
// The title is given this long before the store or the settings are opened; the store's
// slide and camera move take 1 s and the buy button pops in over 0.7 s.
constexpr double kTitleSettle = 0.3;
constexpr double kStoreSettle = 1.2;
constexpr double kBuySettle = 0.9;
constexpr double kShopStepPatience = 10.0;

/// The first graphic named `name` under `root` (inactive ones included), or nullptr.
platform::Graphic* graphicNamed(platform::SceneObject* root, const std::string& name) {
    if (!root) return nullptr;
    for (platform::Graphic* g : root->getComponentsInChildren<platform::Graphic>(true))
        if (g->object().name() == name) return g;
    return nullptr;
}

// Looking ahead for the obstacles: how far (seconds) a held iron must be clear to keep going,
// a lifted one to come down, and a probe of the way ahead to head there.
// A release lifts the iron (and switches its contacts off) within a frame or two, so a held
// iron needs to see only a little way ahead.
constexpr float kStayHorizon = 0.2f;
constexpr float kDropHorizon = 0.45f;
constexpr float kAheadHorizon = 0.3f;
constexpr float kHorizonStep = 0.025f;
// The longest look ahead asked for (a way out: its far end, reached at kIronSpeed, plus
// kStayHorizon), rounded up.
constexpr float kLongestLook = 0.5f;
// Room kept from what stands still (no guess of its motion to allow for).
constexpr float kStillRoom = 0.18f;
// Closer than this (seconds), there is no stepping aside: lift at once.
constexpr float kImminent = 0.12f;
// Board units the iron covers in a second when the finger leads it briskly (a cautious guess).
constexpr float kIronSpeed = 3.f;
// Lifted longer than this, the iron comes down on a shorter look ahead, wherever it touches
// nothing (kept this far clear).
constexpr float kTouching = 0.03f;
constexpr double kLongWait = 1.5;
// Room kept between the sole and an obstacle's outline, in board units.
constexpr float kSafety = 0.12f;
// How far along each way the steering looks (board units); probes at a quarter, 0.6 and 1.3 of it.
constexpr float kProbeReach = 1.f;
// Detours tried around what is in the way, in degrees off the straight line.
constexpr float kDetours[] = {0.f, 25.f, -25.f, 50.f, -50.f, 80.f, -80.f, 115.f, -115.f, 150.f, -150.f};
// A gem that is not picked up within this long is left for this level.
constexpr double kGemPatience = 4.0;

platform::Vec2 xy(const Vec3& v) { return {v.x, v.y}; }

Vec3 flat(Vec3 v) { return {v.x, 0.f, v.z}; }

/// Turns `v` about the vertical by `degrees`.
Vec3 turned(Vec3 v, float degrees) {
    const float a = glm::radians(degrees);
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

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
        s << "ironing garment " << (garmentIndex + 1) << " (pass " << std::max(passes, 1);
        if (!hazards.empty() && hazards.front().object && hazards.front().object->parent())
            s << ", obstacle " << hazards.front().object->parent()->name();
        s << ")";
        return s.str();
    }
    case Stage::Folding: return "folding in the closet";
    case Stage::LevelComplete: return "pressing the level-complete screen's play button";
    case Stage::WaitForReload: return "waiting for the next level to load";
    case Stage::GameOver: return "waiting for the level to load again after a game over";
    case Stage::Shopping:
        return "shopping in tab " + std::to_string(shopTab) + " (step " + std::to_string(shopStep) + ")";
    case Stage::Settings: return "visiting the settings (step " + std::to_string(shopStep) + ")";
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
    liftedAt = now();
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

    // A game over is seen at once, even with its advert already on screen.
    game::GameManager* over = gameManager();
    if (over && over->isGameOver && (current == Stage::Ironing || current == Stage::Folding)) {
        // The run ended: the game shows its screen and loads the level again by itself.
        gameOverLevels.push_back(over->CurrentLevel);
        if (onGameOver) onGameOver(over->CurrentLevel);
        current = Stage::GameOver;
        stageStart = now();
        fingerUp();
        return;
    }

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
    watchCoins();
    if (engine.scenes().loadsCompleted() != loadsSeen &&
        (current == Stage::Ironing || current == Stage::Folding || current == Stage::GameOver)) {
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

    watchHazards(*gm);
    if (current == Stage::Ironing && !gm->isGameStarted && !fingerHeld && now() - levelStart > kTitleSettle) {
        if (config.visitSettings && !settingsVisited) {
            current = Stage::Settings;
            beginStep(0);
        } else if (config.shop && tabToBuy()) {
            current = Stage::Shopping;
            shopTab = *tabToBuy();
            beginStep(0);
        }
    }

    switch (current) {
    case Stage::Shopping: shop(*gm); break;
    case Stage::Settings: visitSettingsPanel(*gm); break;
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
    case Stage::GameOver:
        if (fingerHeld) fingerUp();
        break;
    case Stage::WaitForLevel:
    case Stage::WaitForReload: break;
    }
}

void AutoplayDriver::startLevel(game::GameManager& gm) {
    // A press held over a load went to the old scene's touch area; the new one must see its own.
    fingerUp();
    const bool firstAttempt = std::find(attempted.begin(), attempted.end(), gm.CurrentLevel) == attempted.end();
    if (firstAttempt) attempted.push_back(gm.CurrentLevel);
    recklessAttempt = config.reckless && firstAttempt;
    hazards.clear();
    hazardsSeenAt = -1.0;
    gemChased = nullptr;
    gemsGivenUp.clear();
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
        // A title the driver may shop at is looked at first.
        if ((config.shop || config.visitSettings) && now() - levelStart <= kTitleSettle) return;
        // The first touch: the press lowers the iron and the first fixed step with it held
        // starts play. A careful player waits until nothing is coming at the iron.
        if (!recklessAttempt && gm.myChar && threat(gm.myChar->transform().position(), kDropHorizon, kSafety)) return;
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
    if (!box) {
        guardIron(gm);
        return; // not shown yet: the time limit reports a garment that never comes
    }

    if (nextWaypoint >= waypoints.size()) {
        const bool still =
            glm::length(box->center - lastBox.center) < 1e-3f && glm::length(box->size - lastBox.size) < 1e-3f;
        stableFrames = still ? stableFrames + 1 : 0;
        lastBox = *box;
        if (stableFrames < kStableFramesBeforePlanning) {
            guardIron(gm);
            return;
        }
        const float radius = gm.myhitBetween ? gm.myhitBetween->brushRadius : 0.3f;
        planStrokes(*box, radius);
        waypointSince = now();
        waypointBegun = now();
        bestDistance = 1e30f;
    }

    platform::Camera* cam = gm.myCam ? gm.myCam : platform::Camera::main(engine.scene());
    if (!cam) return;
    platform::Transform* brushAt = gm.myhitBetween ? &gm.myhitBetween->transform()
                                   : gm.myChar     ? &gm.myChar->transform()
                                                   : nullptr;
    if (!brushAt) return;

    const Vec3 brush = brushAt->position();
    watchHazards(gm);

    if (recklessAttempt) {
        // Straight at the obstacle, whatever it does: the run is meant to end here.
        if (const std::optional<Vec3> hit = obstacleTarget(gm)) {
            if (!fingerHeld) {
                fingerDown(anchorPoint());
                return;
            }
            steer(gm, brush, *hit, false);
            return;
        }
        recklessAttempt = false; // nothing to run into on this level
    }

    const float radius = gm.myhitBetween ? gm.myhitBetween->brushRadius : 0.3f;
    const std::optional<Vec3> gem = gemTarget(gm, brush);
    Vec3 target = gem ? *gem : waypoints[nextWaypoint];
    if (!gem) {
        const float worldGap = glm::length(Vec2(target.x - brush.x, target.z - brush.z));
        if (worldGap < bestDistance - 1e-3f) {
            bestDistance = worldGap;
            waypointSince = now();
        }
        if (worldGap < radius * 0.35f || now() - waypointSince > kWaypointPatience ||
            now() - waypointBegun > kWaypointMost) {
            ++nextWaypoint;
            waypointSince = now();
            waypointBegun = now();
            bestDistance = 1e30f;
            return;
        }
    }

    // Something is coming at the iron: lift it and let it pass. An iron that stands lowered
    // without the finger (just handed back after a garment change) is taken hold of first,
    // so that letting go lifts it. Lifted a long while (something keeps sweeping close by),
    // the iron comes down as soon as nothing touches it and steps aside from there.
    const bool live = gm.colliderContainer && gm.colliderContainer->activeInHierarchy();
    const bool longWait = !fingerHeld && now() - liftedAt > kLongWait;
    const bool coming = longWait ? threat(brush, kImminent * 2.f, kTouching) : threat(brush, kStayHorizon, kSafety);
    if (coming) {
        waypointSince = now(); // waiting is not a lack of headway
        if (fingerHeld) {
            // Not yet upon it: step out of its way if there is room, else lift.
            if (!threat(brush, kImminent, kTouching))
                if (const std::optional<Vec3> away = escape(brush)) {
                    steer(gm, brush, *away, false);
                    return;
                }
            fingerUp();
        } else if (live && !gm.pendingTransition) {
            fingerDown(anchorPoint());
        }
        return;
    }
    if (!fingerHeld) {
        if (!longWait && threat(brush, kDropHorizon, kSafety)) {
            waypointSince = now();
            return;
        }
        if (upFrames > 0) {
            --upFrames;
            return;
        }
        fingerDown(anchorPoint());
        return;
    }
    steer(gm, brush, target, true);
}

float AutoplayDriver::safety() { return kSafety; }

void AutoplayDriver::guardIron(game::GameManager& gm) {
    // While there is nothing to iron yet, a lowered iron is still lifted out of harm's way.
    if (recklessAttempt || !gm.myChar) return;
    watchHazards(gm);
    if (!threat(gm.myChar->transform().position(), kStayHorizon, kSafety)) return;
    if (fingerHeld)
        fingerUp();
    else if (gm.colliderContainer && gm.colliderContainer->activeInHierarchy() && !gm.pendingTransition)
        fingerDown(anchorPoint());
}

std::optional<Vec3> AutoplayDriver::escape(Vec3 brush) const {
    // The iron covers about kIronSpeed a second: each point of the way out must be clear from
    // about when the iron gets there. Roomy ways first; failing those, any that touches nothing.
    for (const float room : {kSafety, kTouching})
        for (int k = 0; k < 12; ++k) {
            const Vec3 dir = turned(Vec3(1.f, 0.f, 0.f), 30.f * static_cast<float>(k));
            bool clear = true;
            for (const float d : {0.15f, 0.3f, 0.5f, 0.8f})
                clear = clear && !danger(brush + dir * d, d / kIronSpeed + kStayHorizon, room);
            if (clear) return brush + dir * 0.8f;
        }
    return std::nullopt;
}

void AutoplayDriver::steer(game::GameManager& gm, Vec3 brush, Vec3 target, bool careful) {
    platform::Camera* cam = gm.myCam ? gm.myCam : platform::Camera::main(engine.scene());
    if (!cam) return;
    Vec3 goal = target;
    if (careful) {
        const Vec3 way = flat(target - brush);
        const float gap = glm::length(way);
        if (gap > 1e-4f) {
            const Vec3 straight = way / gap;
            const float r = kProbeReach;
            bool found = false;
            for (const float degrees : kDetours) {
                const Vec3 dir = turned(straight, degrees);
                const Vec3 near = brush + dir * std::min(gap, r * 0.6f);
                const Vec3 far = brush + dir * std::min(gap, r * 1.3f);
                const Vec3 step = brush + dir * std::min(gap, r * 0.25f);
                if (danger(step, kStayHorizon) || danger(near, kStayHorizon) || danger(far, kAheadHorizon)) continue;
                goal = degrees == 0.f ? target : brush + dir * std::min(gap, r);
                found = true;
                break;
            }
            if (!found) {
                // Hemmed in. With something coming, lift and let it pass; beside something that
                // stands still, back away to where there is most room.
                if (threat(brush, kStayHorizon, kSafety)) {
                    fingerUp();
                    return;
                }
                float best = -1e30f;
                for (int k = 0; k < 12; ++k) {
                    const Vec3 dir = turned(Vec3(1.f, 0.f, 0.f), 30.f * static_cast<float>(k));
                    const float room = clearance(brush + dir * 0.5f);
                    if (room > best) {
                        best = room;
                        goal = brush + dir * 0.5f;
                    }
                }
            }
        }
    }
    // Steer by what the screen shows: the error between the iron and the goal on screen.
    const Vec2 error = xy(cam->worldToScreenPoint(goal)) - xy(cam->worldToScreenPoint(brush));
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

void AutoplayDriver::watchHazards(game::GameManager& gm) {
    const double t = now();
    const float dt = hazardsSeenAt < 0.0 ? 0.f : static_cast<float>(t - hazardsSeenAt);
    if (dt <= 0.f && hazardsSeenAt >= 0.0) return; // already seen this frame
    hazardsSeenAt = t;
    measureIron(gm);

    std::vector<Hazard> seen;
    auto look = [&](const platform::SceneObject& part, bool still) {
        if (!part.activeInHierarchy() || part.tag() != "KillPlayer") return;
        auto* renderer = part.getComponent<platform::MeshRenderer>();
        if (!renderer || !renderer->mesh()) return;
        Hazard h;
        h.object = &part;
        h.position = part.transform().position();
        h.rotation = part.transform().rotation();
        h.scale = glm::abs(part.transform().lossyScale());
        h.local = renderer->mesh()->bounds();
        h.still = still;
        for (const Hazard& before : hazards) {
            if (before.object != &part || dt <= 0.f) continue;
            h.velocity = (h.position - before.position) / dt;
            platform::Quat turn = h.rotation * glm::inverse(before.rotation);
            if (turn.w < 0.f) turn = -turn;
            const float angle = 2.f * std::acos(std::min(turn.w, 1.f));
            const Vec3 axis(turn.x, turn.y, turn.z);
            if (angle > 1e-6f && glm::length(axis) > 1e-6f) h.spin = glm::normalize(axis) * (angle / dt);
        }
        // Where it will be, step by step up to the longest look ahead: worked out once a frame
        // for every question asked about it.
        const float turnRate = glm::length(h.spin);
        const Vec3 half = h.local.extents() * h.scale;
        const Vec3 middle = h.local.center * h.scale;
        const int steps = h.still ? 1 : static_cast<int>(kLongestLook / kHorizonStep) + 1;
        for (int k = 0; k < steps; ++k) {
            const float t = static_cast<float>(k) * kHorizonStep;
            const Vec3 position = h.position + h.velocity * t;
            platform::Quat rotation = h.rotation;
            if (turnRate > 1e-6f) rotation = glm::angleAxis(turnRate * t, h.spin / turnRate) * h.rotation;
            std::array<Vec2, 4> outline;
            std::size_t n = 0;
            for (const Vec2 sign : {Vec2(-1.f, -1.f), Vec2(1.f, -1.f), Vec2(1.f, 1.f), Vec2(-1.f, 1.f)}) {
                const Vec3 corner = position + rotation * (middle + Vec3(sign.x * half.x, 0.f, sign.y * half.z));
                outline[n++] = Vec2(corner.x, corner.z);
            }
            h.ahead.push_back(outline);
        }
        seen.push_back(h);
    };
    if (game::ObstacleManager* om = gm.myObstacleManager) {
        for (const auto* list : {&om->myLevelBasedObstacles, &om->myObstacles})
            for (const game::ObstacleObject* o : *list) {
                if (!o || !o->object().activeInHierarchy()) continue;
                std::vector<const platform::Transform*> stack{&o->object().transform()};
                while (!stack.empty()) {
                    const platform::Transform* tf = stack.back();
                    stack.pop_back();
                    look(tf->object(), o->isStatic || o->isStaticRandRange);
                    for (const platform::Transform* kid : tf->children()) stack.push_back(kid);
                }
            }
    }
    hazards = std::move(seen);
}

void AutoplayDriver::measureIron(game::GameManager& gm) {
    // The sole's trigger box as the circle it sweeps when the iron turns: the iron turns with
    // every change of the drag's direction, faster than a look ahead can follow.
    soleCentre = Vec3(0.f);
    soleRadius = 0.9f;
    const platform::BoxCollider* box =
        gm.colliderContainer ? gm.colliderContainer->getComponentInChildren<platform::BoxCollider>(true) : nullptr;
    platform::Transform* origin = gm.myChar ? &gm.myChar->transform() : nullptr;
    if (!box || !origin) return;
    const platform::Transform& tf = box->transform();
    const Vec3 scale = glm::abs(tf.lossyScale());
    const Vec3 size = box->size * scale;
    soleCentre = flat(tf.position() + tf.rotation() * (box->center * scale) - origin->position());
    soleRadius = 0.5f * std::sqrt(size.x * size.x + size.z * size.z);
}

namespace {

using Quad = std::array<Vec2, 4>;

float pointToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return glm::length(p - (a + ab * t));
}

/// How far `p` lies outside the convex quad `q` (0 inside).
float outside(Vec2 p, const Quad& q) {
    bool inside = true;
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec2 e = q[(i + 1) % 4] - q[i];
        const Vec2 d = p - q[i];
        if (e.x * d.y - e.y * d.x < 0.f) inside = false;
    }
    // Corners may wind either way: inside means on one side of every edge.
    if (!inside) {
        inside = true;
        for (std::size_t i = 0; i < 4; ++i) {
            const Vec2 e = q[(i + 1) % 4] - q[i];
            const Vec2 d = p - q[i];
            if (e.x * d.y - e.y * d.x > 0.f) inside = false;
        }
    }
    if (inside) return 0.f;
    float best = 1e30f;
    for (std::size_t i = 0; i < 4; ++i) best = std::min(best, pointToSegment(p, q[i], q[(i + 1) % 4]));
    return best;
}

} // namespace

bool AutoplayDriver::danger(Vec3 iron, float horizon, float room, bool withStill) const {
    const Vec2 centre(iron.x + soleCentre.x, iron.z + soleCentre.z);
    const std::size_t steps = static_cast<std::size_t>(horizon / kHorizonStep + 1e-3f) + 1;
    for (const Hazard& h : hazards) {
        if (h.still && !withStill) continue;
        const float reach = soleRadius + (h.still ? kStillRoom : room);
        const std::size_t n = std::min(steps, h.ahead.size());
        for (std::size_t k = 0; k < n; ++k)
            if (outside(centre, h.ahead[k]) < reach) return true;
    }
    return false;
}

float AutoplayDriver::clearance(Vec3 iron) const {
    const Vec2 centre(iron.x + soleCentre.x, iron.z + soleCentre.z);
    float least = 1e30f;
    for (const Hazard& h : hazards)
        if (!h.ahead.empty()) least = std::min(least, outside(centre, h.ahead.front()) - soleRadius);
    return least;
}

std::optional<Vec3> AutoplayDriver::gemTarget(game::GameManager& gm, Vec3 brush) {
    if (!gm.mySpawnerContainer) return std::nullopt;
    const bool limits = gm.minPosition && gm.maxPosition && gm.minYPosition && gm.maxYPosition;
    const platform::SceneObject* best = nullptr;
    float bestGap = 1e30f;
    for (const platform::SceneObject* g : gm.mySpawnerContainer->gemObjects) {
        if (!g || !g->activeInHierarchy()) continue;
        if (std::find(gemsGivenUp.begin(), gemsGivenUp.end(), g) != gemsGivenUp.end()) continue;
        const Vec3 at = g->transform().position();
        if (limits && (at.x < gm.minPosition->position().x || at.x > gm.maxPosition->position().x ||
                       at.z < gm.minYPosition->position().z || at.z > gm.maxYPosition->position().z))
            continue;
        const float gap = glm::length(flat(at - brush));
        if (gap < bestGap) {
            bestGap = gap;
            best = g;
        }
    }
    if (!best) {
        gemChased = nullptr;
        return std::nullopt;
    }
    if (best != gemChased) {
        gemChased = best;
        gemChasedSince = now();
    } else if (now() - gemChasedSince > kGemPatience) {
        gemsGivenUp.push_back(best);
        gemChased = nullptr;
        return std::nullopt;
    }
    return best->transform().position();
}

std::optional<Vec3> AutoplayDriver::obstacleTarget(game::GameManager& gm) const {
    game::ObstacleManager* om = gm.myObstacleManager;
    if (!om) return std::nullopt;
    for (const auto* list : {&om->myLevelBasedObstacles, &om->myObstacles})
        for (const game::ObstacleObject* o : *list)
            if (o && o->object().activeInHierarchy() && o->targetToMove &&
                o->targetToMove->object().activeInHierarchy())
                return o->targetToMove->position();
    return std::nullopt;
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

void AutoplayDriver::watchCoins() {
    const int coins = engine.store().getInt(game::keys::coins, game::keys::coinsAbsent);
    if (!coinsSeen) {
        coinsSeen = true;
        ledger.startBalance = coins;
    } else if (coins > lastCoins) {
        ledger.earned += coins - lastCoins;
    } else if (coins < lastCoins) {
        ledger.spent += lastCoins - coins;
    }
    lastCoins = coins;
}

std::optional<int> AutoplayDriver::tabToBuy() const {
    const platform::Store& store = engine.store();
    const int coins = store.getInt(game::keys::coins, game::keys::coinsAbsent);
    for (int k = 0; k < game::CustomizationManager::tabCount; ++k) {
        const int t = (shopTurn + k) % game::CustomizationManager::tabCount;
        if (store.getInt(game::keys::indexOfUnlockable(t), 0) >= game::CustomizationManager::purchasesPerTab) continue;
        // The tab whose turn it is waits for its price; the others wait for their turns.
        if (coins >= game::CustomizationManager::price(t)) return t;
        return std::nullopt;
    }
    return std::nullopt;
}

void AutoplayDriver::beginStep(int step) {
    shopStep = step;
    stepStart = now();
    tapPhase = 0;
}

bool AutoplayDriver::tapOn(const platform::Graphic* face) {
    if (tapPhase == 1) {
        fingerUp();
        tapPhase = 0;
        return true;
    }
    if (fingerHeld) {
        fingerUp();
        return false;
    }
    if (!face || !face->isActiveAndEnabled()) return false;
    const Vec2 centre = face->screenRect().center();
    platform::Graphic* top = engine.events().raycast(centre);
    if (!top) return false;
    if (&top->object() != &face->object() && !top->object().transform().isChildOf(face->object().transform()))
        return false;
    fingerDown(centre);
    tapPhase = 1;
    return false;
}

void AutoplayDriver::shop(game::GameManager& gm) {
    game::CustomizationManager* store = game::CustomizationManager::instance(engine);
    platform::SceneObject* panel = gm.myUI ? gm.myUI->customizationContainer : nullptr;
    if (!store || !panel || shopTab < 0) {
        fail("autoplay: the store is not in the scene");
        return;
    }
    if (now() - stepStart > kShopStepPatience) {
        fail("autoplay: stuck " + stage());
        return;
    }
    const double inStep = now() - stepStart;
    switch (shopStep) {
    case 0: { // the store button, where the title shows it
        platform::SceneObject* button = engine.scene().find("StoreButton");
        if (tapOn(button ? button->getComponent<platform::Graphic>() : nullptr)) beginStep(1);
        break;
    }
    case 1:
        if (inStep > kStoreSettle) beginStep(2);
        break;
    case 2: { // the tab, unless it is already the open one
        platform::ToggleGroup* tabs = panel->getComponentInChildren<platform::ToggleGroup>();
        platform::Toggle* toggle = tabs && static_cast<int>(tabs->toggles().size()) > shopTab
                                       ? tabs->toggles()[static_cast<std::size_t>(shopTab)]
                                       : nullptr;
        if (!toggle) {
            fail("autoplay: the store shows no tab " + std::to_string(shopTab));
            return;
        }
        if (toggle->isOn() && tapPhase == 0) {
            beginStep(4);
            break;
        }
        if (tapOn(toggle->targetGraphic)) beginStep(3);
        break;
    }
    case 3:
        if (inStep > kBuySettle) beginStep(4);
        break;
    case 4: { // the tab's buy button
        platform::SceneObject* buy = store->buyButton(shopTab);
        if (tapPhase == 0) coinsBeforeBuy = engine.store().getInt(game::keys::coins, game::keys::coinsAbsent);
        if (tapOn(buy ? buy->getComponent<platform::Graphic>() : nullptr)) beginStep(5);
        break;
    }
    case 5: { // the purchase shows in the balance
        const int coins = engine.store().getInt(game::keys::coins, game::keys::coinsAbsent);
        if (coins == coinsBeforeBuy) {
            if (inStep > 1.0)
                fail("autoplay: pressing the buy button of tab " + std::to_string(shopTab) + " bought nothing");
            break;
        }
        const int price = game::CustomizationManager::price(shopTab);
        if (coinsBeforeBuy - coins != price) {
            fail("autoplay: a purchase in tab " + std::to_string(shopTab) + " took " +
                 std::to_string(coinsBeforeBuy - coins) + " coins, not its price " + std::to_string(price));
            return;
        }
        ++ledger.purchases[shopTab];
        shopTurn = shopTab + 1;
        if (onPurchase) onPurchase(shopTab, store->selected(shopTab), coins);
        beginStep(6);
        break;
    }
    case 6: { // the item it bought, tapped in the grid
        const int item = store->selected(shopTab);
        game::GridContainer* grid = static_cast<int>(store->gridContainers.size()) > shopTab
                                        ? store->gridContainers[static_cast<std::size_t>(shopTab)]
                                        : nullptr;
        game::GridItem* cell = grid && item < static_cast<int>(grid->gridItems.size())
                                   ? grid->gridItems[static_cast<std::size_t>(item)]
                                   : nullptr;
        if (tapOn(cell ? cell->BGSelectedState : nullptr)) beginStep(7);
        break;
    }
    case 7: // the store's close button
        if (tapOn(graphicNamed(panel, "CloseButton"))) beginStep(8);
        break;
    default:
        if (inStep > kStoreSettle) {
            current = Stage::Ironing;
            shopTab = -1;
        }
        break;
    }
}

void AutoplayDriver::visitSettingsPanel(game::GameManager& gm) {
    (void)gm;
    if (now() - stepStart > kShopStepPatience) {
        fail("autoplay: stuck " + stage());
        return;
    }
    switch (shopStep) {
    case 0: {
        platform::SceneObject* button = engine.scene().find("SettingsButton");
        if (tapOn(button ? button->getComponent<platform::Graphic>() : nullptr)) beginStep(1);
        break;
    }
    case 1:
        if (now() - stepStart > 1.0) beginStep(2);
        break;
    case 2:
        if (tapOn(graphicNamed(engine.scene().find("SettingsPanel"), "CloseButton"))) beginStep(3);
        break;
    default:
        if (now() - stepStart > 0.3) {
            settingsVisited = true;
            current = Stage::Ironing;
        }
        break;
    }
}

} // namespace launcher
