/*
 * Compares the lists, references and flags of a built scene with what play needs, and gathers the
 * mismatches as text. findContentProblems is the entry: without a GameManager it returns at once,
 * otherwise it passes one Problems collector through the game manager, garment, board, UI, sound
 * and store checks in turn. The checks share no state besides that collector and the scene they
 * read, so their order decides only the order of the lines. An ordinary finding does not end the
 * run, which lets one call show many problems together.
 */
#include "content/ContentChecks.h"

#include <sstream>

#include "audio/SoundManager.h"
#include "board/GemSpawnerContainer.h"
#include "board/InteractiveCollider.h"
#include "board/ObstacleManager.h"
#include "board/ObstacleObject.h"
#include "board/PlayerCharacter.h"
#include "content/MainSceneRefs.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/paint/PaintableTexture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshExploder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ObjectPool.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ProgressBar.h"
#include "play/Clothes.h"
#include "play/ClothesAnimationContainer.h"
#include "play/ClothesController.h"
#include "play/GameManager.h"
#include "play/LevelContainer.h"
#include "play/PointerListener.h"
#include "scenery/ObjectParalax.h"
#include "ui/CustomizationManager.h"
#include "ui/GridContainer.h"
#include "ui/ProgressGroupManager.h"
#include "ui/SettingsContainer.h"
#include "ui/UIManager.h"

namespace content {

namespace {

// The level table's highest garment number is 23, so the catalogue needs 24 entries.
constexpr std::size_t kCatalogueNeeded = 24;
// Smallest length of ObstacleManager.myLevelBasedObstacles, the list that levels 1 to 20 draw
// from; later levels use the general list below.
constexpr std::size_t kLevelBasedObstaclesNeeded = 10;
// Levels from 21 on draw a general obstacle from entry 2 up, so entries 0..2 must exist.
constexpr std::size_t kGeneralObstaclesNeeded = 3;
// The progress routine reveals up to 9 distinct gems at once.
constexpr std::size_t kGemsNeeded = 9;
// Garments a level can throw into the closet, one target each. Keep it in step with the 3 slots
// that checkGarments asks of LevelContainer.myShirtTex.
constexpr std::size_t kFoldingSlots = 3;

/// The object's own enabled collider that reports overlaps, if any.
const platform::Collider* triggerOn(const platform::SceneObject& o) {
    // Both conditions must hold on the same collider: a trigger without a shape next to a solid
    // collider with one is no match.
    for (const platform::Collider* c : o.getComponents<platform::Collider>())
        if (c->isTrigger && c->shape().kind != platform::ColliderShape::Kind::None) return c;
    // Null means no usable trigger, which checkBoard turns into a problem line for a gem.
    return nullptr;
}

/// The object's own collider with a shape, if any.
const platform::Collider* colliderOn(const platform::SceneObject& o) {
    // Solid colliders and triggers both count here, because the callers only need something that
    // can be touched. Use triggerOn where overlap reports are required.
    for (const platform::Collider* c : o.getComponents<platform::Collider>())
        if (c->shape().kind != platform::ColliderShape::Kind::None) return c;
    return nullptr;
}

// Collects the findings of one run. Each helper adds a line on failure and does nothing on
// success, and none returns a result, so a caller must still test a pointer itself before reading
// through it.
class Problems {
public:
    // Joins the pieces with operator<< through a fold expression, so names, counts and floats can
    // be mixed freely as long as each type can be streamed. The stream is local, so no text or
    // format carries over to the next line.
    template <class... Pieces>
    void add(const Pieces&... pieces) {
        std::ostringstream s;
        (s << ... << pieces);
        lines.push_back(s.str());
    }
    /// `what` must be set.
    template <class T>
    void need(const T* ref, const char* what) {
        if (!ref) add(what, " is not set");
    }
    // Smart pointers need their own overload, because template deduction does not convert a
    // shared_ptr to the const T* that the other overload takes.
    template <class T>
    void need(const std::shared_ptr<T>& ref, const char* what) {
        if (!ref) add(what, " is not set");
    }
    // Builds the line from both texts, so `why` must read as the subject of "needs": 7 gems
    // against 9 give "GemSpawnerContainer.gemObjects has 7 entries; a reveal of 9 distinct gems
    // needs at least 9". A longer list passes, and n = 0 passes for every list.
    template <class List>
    void atLeast(const List& list, std::size_t n, const char* what, const char* why) {
        if (list.size() < n) add(what, " has ", list.size(), " entries; ", why, " needs at least ", n);
    }
    // Reports each null entry with its zero-based index. An empty list passes, so pair this with
    // atLeast wherever the length matters too.
    template <class List>
    void noneMissing(const List& list, const char* what) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!list[i]) add(what, "[", i, "] is not set");
    }
    // Finished lines in the order they were found; findContentProblems returns them as they are.
    std::vector<std::string> lines;
};

// Checks the manager's lists first, then its single references, then the objects those references
// lead to. The later steps repeat their null tests because need only reports a null and does not
// stop the function.
void checkGameManager(const game::GameManager& gm, const MainSceneRefs& refs, Problems& p) {
    p.atLeast(gm.levelContainers, 1, "GameManager.levelContainers", "the level groups");
    p.noneMissing(gm.levelContainers, "GameManager.levelContainers");
    p.atLeast(gm.clothesColor, 1, "GameManager.clothesColor", "the level colours");
    p.atLeast(gm.ironColors, 1, "GameManager.ironColors", "the level colours");
    p.atLeast(gm.ironBoardColors, 1, "GameManager.ironBoardColors", "the level colours");
    p.atLeast(gm.BGMatls, 1, "GameManager.BGMatls", "the level backgrounds");
    p.noneMissing(gm.BGMatls, "GameManager.BGMatls");
    // Every fourth level is reachable, so the special board textures are needed.
    p.atLeast(gm.IroningBoardSpecialTextures, 1, "GameManager.IroningBoardSpecialTextures", "every fourth level");
    p.noneMissing(gm.IroningBoardSpecialTextures, "GameManager.IroningBoardSpecialTextures");
    // goodBallColors sets the number of colour themes, and every other theme list is measured
    // against it. With 5 themes, a badBallColors of 4 is reported, while 6 entries pass because
    // extra colours do no harm to the count.
    const std::size_t themes = gm.goodBallColors.size();
    // An empty list needs its own line: with themes at 0 the atLeast checks below would accept
    // lists of any length and report nothing.
    if (themes == 0) p.add("GameManager.goodBallColors is empty; its length is the number of colour themes");
    p.atLeast(gm.myBGColors, themes, "GameManager.myBGColors", "one per theme (goodBallColors)");
    p.atLeast(gm.badBallColors, themes, "GameManager.badBallColors", "one per theme (goodBallColors)");
    p.atLeast(gm.myBadHitColors, themes, "GameManager.myBadHitColors", "one per theme (goodBallColors)");
    // These two theme lists live on the UI manager, so they can be measured only when the scene
    // has one.
    if (refs.ui) {
        p.atLeast(refs.ui->UIColors, themes, "UIManager.UIColors", "one per theme (goodBallColors)");
        p.atLeast(refs.ui->dragFingerColors, themes, "UIManager.dragFingerColors", "one per theme (goodBallColors)");
    }
    // The store's first tab must not offer an iron that has no model: 9 offered items with 8
    // models are reported, while spare models are accepted here. checkStore also compares the
    // models with the pictures, and there the counts must be equal.
    if (gm.customizationContainer.size() < static_cast<std::size_t>(refs.ironStoreItems))
        p.add("GameManager.customizationContainer has ", gm.customizationContainer.size(),
              " iron models; store tab 0 offers ", refs.ironStoreItems);
    // Catches an empty list even when the store offers nothing, a case the comparison above lets
    // through as 0 < 0 is false.
    if (gm.customizationContainer.empty()) p.add("GameManager.customizationContainer has no iron model");
    p.noneMissing(gm.customizationContainer, "GameManager.customizationContainer");

    p.need(gm.myClothesController, "GameManager.myClothesController");
    p.need(gm.myBGMeshCamera, "GameManager.myBGMeshCamera");
    p.need(gm.myIronBoard, "GameManager.myIronBoard");
    p.need(gm.shirtClosetColor, "GameManager.shirtClosetColor");
    p.need(gm.IronSquash, "GameManager.IronSquash");
    p.need(gm.myObstacleManager, "GameManager.myObstacleManager");
    p.need(gm.mySpawnerContainer, "GameManager.mySpawnerContainer");
    p.need(gm.myProgressGroup, "GameManager.myProgressGroup");
    p.need(gm.myUI, "GameManager.myUI");
    p.need(gm.goodBallBase, "GameManager.goodBallBase");
    p.need(gm.goodBallShatter, "GameManager.goodBallShatter");
    p.need(gm.badBallBase, "GameManager.badBallBase");
    p.need(gm.badBallShatter, "GameManager.badBallShatter");
    p.need(gm.badHitMatl, "GameManager.badHitMatl");
    p.need(gm.myBGMesh, "GameManager.myBGMesh");
    p.need(gm.myCam, "GameManager.myCam");
    p.need(gm.myChar, "GameManager.myChar");
    p.need(gm.ironBody, "GameManager.ironBody");
    p.need(gm.targetIronBodyLiftLocalPosition, "GameManager.targetIronBodyLiftLocalPosition");
    p.need(gm.myIronMeshRend, "GameManager.myIronMeshRend");
    p.need(gm.ironMatl1, "GameManager.ironMatl1");
    p.need(gm.ironMatl2, "GameManager.ironMatl2");
    p.need(gm.myhitBetween, "GameManager.myhitBetween");
    p.need(gm.myColor, "GameManager.myColor");
    p.need(gm.colliderContainer, "GameManager.colliderContainer");
    p.need(gm.steamDropFX, "GameManager.steamDropFX");
    p.need(gm.ironPoint, "GameManager.ironPoint");
    p.need(gm.ironMesh, "GameManager.ironMesh");
    p.need(gm.minPosition, "GameManager.minPosition");
    p.need(gm.maxPosition, "GameManager.maxPosition");
    p.need(gm.minYPosition, "GameManager.minYPosition");
    p.need(gm.maxYPosition, "GameManager.maxYPosition");
    // The two markers bound the iron's sideways travel, so equal x values are reported as well:
    // they would leave a range of zero width. A missing marker already has its own line and is
    // skipped here.
    if (gm.minPosition && gm.maxPosition && gm.minPosition->position().x >= gm.maxPosition->position().x)
        p.add("GameManager.minPosition lies at or right of maxPosition on x: the iron could not move sideways");
    // Despite the Y in the field names, up and down for the iron runs along z, so z is what gets
    // compared.
    if (gm.minYPosition && gm.maxYPosition && gm.minYPosition->position().z >= gm.maxYPosition->position().z)
        p.add("GameManager.minYPosition lies at or beyond maxYPosition on z: the iron could not move up and down");
    // Equal limits pass, unlike the position markers above: they mean a fixed step, not a blocked
    // iron.
    if (gm.minValue > gm.maxValue)
        p.add("GameManager.minValue (", gm.minValue, ") is above maxValue (", gm.maxValue,
              "): every held step would move the iron by minValue");
    p.need(gm.testTextPercentage, "GameManager.testTextPercentage");
    p.need(gm.myPoofPS, "GameManager.myPoofPS");
    p.need(gm.myCelebratePS, "GameManager.myCelebratePS");
    p.need(gm.myHitPS, "GameManager.myHitPS");
    p.need(gm.myHitPS2, "GameManager.myHitPS2");
    p.need(gm.hitPSMatl, "GameManager.hitPSMatl");
    p.need(gm.spawnBonusPointPosition, "GameManager.spawnBonusPointPosition");
    p.need(gm.firstConfetti, "GameManager.firstConfetti");
    p.need(gm.sparklesPS, "GameManager.sparklesPS");
    p.need(gm.closetOBJ, "GameManager.closetOBJ");
    p.need(gm.pointLightFold, "GameManager.pointLightFold");
    p.need(gm.taptapUI, "GameManager.taptapUI");
    p.need(gm.clothesAnimationContainer, "GameManager.clothesAnimationContainer");
    p.need(gm.ControlPoint, "GameManager.ControlPoint");
    p.need(gm.objectPool, "GameManager.objectPool");
    // The item is looked up by the name constant that GameManager itself declares, so renaming it
    // there also changes what is searched for here. A missing pool was reported by the line above.
    if (gm.objectPool && !gm.objectPool->hasItem(game::GameManager::plusOneItem))
        p.add("the object pool has no item \"", game::GameManager::plusOneItem, "\" for the floating point texts");
    p.need(gm.deadMatl, "GameManager.deadMatl");
    p.need(gm.deadMatlFloor, "GameManager.deadMatlFloor");

    // The iron's contacts: a kinematic body on its object, trigger volumes under colliderContainer.
    if (gm.myChar) {
        // The body has to sit on the character's own object. A missing body and a non-kinematic
        // one are separate findings, and only one of them can apply.
        const platform::RigidBody* body = gm.myChar->object().getComponent<platform::RigidBody>();
        if (!body)
            p.add("the iron (", gm.myChar->object().name(), ") has no RigidBody: its triggers would report nothing");
        else if (!body->isKinematic)
            p.add("the iron's RigidBody is not kinematic: the world would move it instead of the iron control");
    }
    if (gm.colliderContainer) {
        // One trigger with a shape anywhere under the container is enough, so the result is
        // gathered over all colliders and judged after the loop.
        bool anyTrigger = false;
        for (const platform::Collider* c : gm.colliderContainer->getComponentsInChildren<platform::Collider>(true))
            anyTrigger = anyTrigger || (c->isTrigger && c->shape().kind != platform::ColliderShape::Kind::None);
        if (!anyTrigger) p.add("GameManager.colliderContainer holds no trigger collider: the iron could touch nothing");
    }
    // The list needs at least one exploder, and each one needs a MeshRenderer on its own object,
    // since that is the mesh it breaks. Null entries get their line from noneMissing and are
    // skipped in the loop.
    p.atLeast(gm.groundMeshExploders, 1, "GameManager.groundMeshExploders", "breaking the ground");
    p.noneMissing(gm.groundMeshExploders, "GameManager.groundMeshExploders");
    for (const platform::MeshExploder* e : gm.groundMeshExploders)
        if (e && !e->object().getComponent<platform::MeshRenderer>())
            p.add("ground exploder on ", e->object().name(), " has no MeshRenderer to break");
}

// Checks the catalogue first, then the level containers, then the folding copies, which are
// measured against the catalogue's length.
void checkGarments(const game::GameManager& gm, const MainSceneRefs& refs, Problems& p) {
    const game::ClothesController* cc = refs.clothes;
    // Everything below is compared with the catalogue, so without it the folding checks are
    // skipped as well.
    if (!cc) return;
    if (cc->allClothes.size() < kCatalogueNeeded)
        p.add("ClothesController.allClothes has ", cc->allClothes.size(), " garments; the level table needs at least ",
              kCatalogueNeeded);
    // The index printed in each line is the garment's catalogue position, the number the level
    // table uses, so an entry cannot be moved or removed without changing which garment a level
    // gets.
    for (std::size_t i = 0; i < cc->allClothes.size(); ++i) {
        const game::Clothes* c = cc->allClothes[i];
        if (!c) {
            p.add("ClothesController.allClothes[", i, "] is not set");
            // The remaining tests read through the pointer, so an empty entry gets this single
            // line and the loop goes on.
            continue;
        }
        const std::string& name = c->object().name();
        if (!c->topImage) p.add("garment ", i, " (", name, ") has no topImage for the progress row");
        if (!c->object().getComponent<platform::PaintableTexture>())
            p.add("garment ", i, " (", name, ") has no PaintableTexture for the iron to paint");
        if (!c->object().getComponent<platform::MeshRenderer>())
            p.add("garment ", i, " (", name, ") has no MeshRenderer to tint");
        // The value is a percentage, not a fraction. 95 and exactly 100 pass; 0 is reported
        // because the garment would count as finished before any ironing, and 101 because no bar
        // could reach it.
        if (c->percentageForCompletion <= 0.f || c->percentageForCompletion > 100.f)
            p.add("garment ", i, " (", name, ") has percentageForCompletion ", c->percentageForCompletion,
                  "; a bar fills only between 0 and 100 %");
        // Garments wait inactive until a level shows them. One left active would be on screen from
        // the start, and its first enable would no longer mark its first showing.
        if (c->object().activeSelf()) p.add("garment ", i, " (", name, ") is active before its turn");
    }
    // The test below wraps levelGroupIndex by the number of containers: index 5 with 3 containers
    // selects entry 2. The list is tested for emptiness first, because a modulo by zero is
    // undefined.
    p.need(cc->myLevel, "ClothesController.myLevel");
    // Level setup fills myLevel's slots while play moves currentLevelContainer's: one container.
    if (cc->myLevel && !gm.levelContainers.empty() &&
        gm.levelContainers[static_cast<std::size_t>(refs.levelGroupIndex) % gm.levelContainers.size()] != cc->myLevel)
        p.add("ClothesController.myLevel is not the level group GameManager plays this level in (entry ",
              refs.levelGroupIndex, " of levelContainers)");
    // Only the number of slots is checked, not what they hold, since level setup fills them later.
    for (const game::LevelContainer* lc : gm.levelContainers)
        if (lc && lc->myShirtTex.size() < 3)
            p.add("LevelContainer ", lc->object().name(), ".myShirtTex has ", lc->myShirtTex.size(),
                  " slots; a level has 3");

    const game::ClothesAnimationContainer* fold = refs.folding;
    if (!fold) return;
    // Adding a garment to the catalogue means adding a folding copy too: 25 garments with 24
    // copies are reported. Spare copies are accepted.
    if (fold->animatableClothing.size() < cc->allClothes.size())
        p.add("ClothesAnimationContainer.animatableClothing has ", fold->animatableClothing.size(),
              " folding copies for ", cc->allClothes.size(), " catalogue garments");
    for (std::size_t i = 0; i < fold->animatableClothing.size(); ++i) {
        const platform::Animation* a = fold->animatableClothing[i];
        if (!a) {
            p.add("ClothesAnimationContainer.animatableClothing[", i, "] is not set");
            continue;
        }
        // The clip count drives both tests below, the allowed range and the names looked up.
        const std::size_t n = a->clipCount();
        if (n < 2 || n > 4)
            p.add("folding copy ", i, " (", a->object().name(), ") has ", n, " clips; a garment folds in 2 to 4");
        // Names start at "1", not "0". A copy with three clips called "1", "2" and "4" passes the
        // count test but is reported here for lacking "3". With no clips the loop does not run,
        // and the count line stands alone.
        for (std::size_t k = 1; k <= n; ++k)
            if (!a->hasClip(std::to_string(k)))
                p.add("folding copy ", i, " (", a->object().name(), ") has no clip \"", k, "\"; clips are named 1..n");
    }
    // Each garment thrown in a level flies to its own target, so fewer than 3 targets would leave
    // a full level short of one.
    if (fold->shootClothesTargets.size() < kFoldingSlots)
        p.add("ClothesAnimationContainer.shootClothesTargets has ", fold->shootClothesTargets.size(),
              " throw targets; a level throws up to ", kFoldingSlots, " garments");
    p.noneMissing(fold->shootClothesTargets, "ClothesAnimationContainer.shootClothesTargets");
}

// Covers obstacles, interactive colliders and gems as three independent parts; a missing obstacle
// manager or gem container skips only its own part. The middle part reads refs.gameManager without
// a test, so the caller must have made sure it is set, as findContentProblems does.
void checkBoard(const MainSceneRefs& refs, Problems& p) {
    if (const game::ObstacleManager* om = refs.obstacles) {
        p.atLeast(om->myLevelBasedObstacles, kLevelBasedObstaclesNeeded, "ObstacleManager.myLevelBasedObstacles",
                  "the level table (levels 1 to 20)");
        p.atLeast(om->myObstacles, kGeneralObstaclesNeeded, "ObstacleManager.myObstacles",
                  "levels from 21 on (entries 2 and up)");
        // Applies the same rules to both obstacle lists. listName appears only in the line for an
        // empty entry; other lines use the object's name, so obstacle names should be distinct
        // enough to find.
        auto checkList = [&](const std::vector<game::ObstacleObject*>& list, const char* listName) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                const game::ObstacleObject* o = list[i];
                if (!o) {
                    p.add("ObstacleManager.", listName, "[", i, "] is not set");
                    continue;
                }
                const std::string& name = o->object().name();
                if (o->object().activeSelf()) p.add("obstacle ", name, " is active before the level enables it");
                if (!o->targetToMove) p.add("obstacle ", name, " has no targetToMove");
                // The second moving part is optional for obstacles that do not squash, so its
                // absence is a problem only together with the flag.
                if (o->isSquashObject && !o->alternateToMove)
                    p.add("obstacle ", name, " squashes but has no alternateToMove");
                // A path needs a start and an end, so one point is reported. The points are not
                // counted for an obstacle that does not follow a path.
                if (o->isDoPath && o->pathPoints.size() < 2)
                    p.add("obstacle ", name, " follows a path of ", o->pathPoints.size(), " points; a path needs 2");
                // The loop time must be above zero; 0 is reported as well as negative values.
                if (o->durationTime <= 0.f) p.add("obstacle ", name, " has a loop of ", o->durationTime, " s");
                // Every part that moves to hurt must be deadly and touchable.
                for (const platform::Transform* part : {o->targetToMove, o->alternateToMove}) {
                    // A null part is either already reported above or allowed, as with
                    // alternateToMove on an obstacle that does not squash.
                    if (!part) continue;
                    // The match is exact, including case: "killplayer" would be reported.
                    if (part->object().tag() != "KillPlayer")
                        p.add("obstacle ", name, " part ", part->object().name(), " is not tagged \"KillPlayer\"");
                    // The collider must be on the moving part itself; one on a child object does
                    // not satisfy this.
                    if (!colliderOn(part->object()))
                        p.add("obstacle ", name, " part ", part->object().name(), " has no collider");
                }
                // Walks the obstacle's whole tree, its own object included, to check the opposite
                // direction: whatever carries the deadly tag must be touchable. An explicit stack
                // takes the place of recursion. A tagged moving part inside this tree that has no
                // collider gets a line from each of the two checks.
                std::vector<const platform::Transform*> stack{&o->object().transform()};
                while (!stack.empty()) {
                    const platform::Transform* t = stack.back();
                    stack.pop_back();
                    // The child pushed last is visited first, which affects only the order of the
                    // lines.
                    for (const platform::Transform* kid : t->children()) stack.push_back(kid);
                    if (t->object().tag() == "KillPlayer" && !colliderOn(t->object()))
                        p.add("obstacle ", name, " part ", t->object().name(),
                              " is tagged \"KillPlayer\" but has no collider");
                }
            }
        };
        checkList(om->myLevelBasedObstacles, "myLevelBasedObstacles");
        checkList(om->myObstacles, "myObstacles");
    }
    // Interactive colliders throw their loose pieces with their own effects, entry for entry.
    for (const game::InteractiveCollider* c :
         refs.gameManager->object().scene().findComponents<game::InteractiveCollider>(true)) {
        // Effects are matched to pieces by index, so 3 effects for 4 pieces leave the last piece
        // without one. Colliders without the flag may have any number.
        if (c->isChildParticleSystem && c->interactPS.size() < c->objectsToInteract.size())
            p.add("InteractiveCollider on ", c->object().name(), " has ", c->interactPS.size(),
                  " particle effects for ", c->objectsToInteract.size(), " loose pieces");
        // Either a solid collider or a trigger will do, as long as it has a shape.
        if (!colliderOn(c->object()))
            p.add("InteractiveCollider on ", c->object().name(), " has no collider for the iron to touch");
        for (std::size_t i = 0; i < c->objectsToInteract.size(); ++i) {
            const platform::SceneObject* piece = c->objectsToInteract[i];
            if (!piece) {
                p.add("InteractiveCollider on ", c->object().name(), ".objectsToInteract[", i, "] is not set");
                continue;
            }
            // A loose piece needs both parts: the body so it can be thrown, and a shaped collider
            // so it can come to rest on something.
            if (!piece->getComponent<platform::RigidBody>())
                p.add("loose piece ", piece->name(), " of ", c->object().name(), " has no RigidBody to throw");
            if (!colliderOn(*piece))
                p.add("loose piece ", piece->name(), " of ", c->object().name(), " has no collider to land with");
        }
    }
    // Gems must be hidden at the start, since a reveal is what shows them.
    if (const game::GemSpawnerContainer* gems = refs.gems) {
        p.atLeast(gems->gemObjects, kGemsNeeded, "GemSpawnerContainer.gemObjects", "a reveal of 9 distinct gems");
        p.noneMissing(gems->gemObjects, "GemSpawnerContainer.gemObjects");
        for (const platform::SceneObject* g : gems->gemObjects) {
            if (g && g->activeSelf()) p.add("gem ", g->name(), " is showing before any reveal");
            // A solid collider is not enough here: picking up a gem depends on an overlap report,
            // so triggerOn is used instead of colliderOn.
            if (g && !triggerOn(*g)) p.add("gem ", g->name(), " has no trigger collider for the iron to pick it up");
        }
    }
}

// Checks the UI manager and the progress group only when the scene has them; the touch area and
// the two buttons are required in every case.
void checkUi(const MainSceneRefs& refs, Problems& p) {
    if (const game::UIManager* ui = refs.ui) {
        p.atLeast(ui->titleScreenImages, 1, "UIManager.titleScreenImages", "the title fade");
        p.noneMissing(ui->titleScreenImages, "UIManager.titleScreenImages");
        p.atLeast(ui->titleText, 2, "UIManager.titleText", "the level and best-score texts");
        p.noneMissing(ui->titleText, "UIManager.titleText");
        // Only the count is checked for the star gauge; unlike the title lists, its entries are
        // not tested one by one.
        p.atLeast(ui->starsContainer, 3, "UIManager.starsContainer", "the star gauge");
        p.need(ui->logoFade3D, "UIManager.logoFade3D");
        p.need(ui->myScoreText, "UIManager.myScoreText");
        p.need(ui->scoreText, "UIManager.scoreText");
        p.need(ui->progressGroup, "UIManager.progressGroup");
        p.need(ui->currentLevel, "UIManager.currentLevel");
        p.need(ui->nextLevel, "UIManager.nextLevel");
        p.need(ui->settingsBTN, "UIManager.settingsBTN");
        p.need(ui->onlyXAmountOfPlayers, "UIManager.onlyXAmountOfPlayers");
        p.need(ui->flashIMG, "UIManager.flashIMG");
        p.need(ui->topFlashIMG, "UIManager.topFlashIMG");
        p.need(ui->positiveMessageText, "UIManager.positiveMessageText");
        // Any number of messages will do, but one has to exist for there to be something to show.
        if (ui->possibleCongratsMessages.empty()) p.add("UIManager.possibleCongratsMessages is empty");
        p.need(ui->myStarCircularGague, "UIManager.myStarCircularGague");
        p.need(ui->starGagueImage, "UIManager.starGagueImage");
        p.need(ui->percentageText, "UIManager.percentageText");
        p.need(ui->levelCompleteUI, "UIManager.levelCompleteUI");
        p.need(ui->levelCompleteText, "UIManager.levelCompleteText");
        p.need(ui->bgLevelComplete, "UIManager.bgLevelComplete");
        p.need(ui->levelcompletePS2, "UIManager.levelcompletePS2");
        p.need(ui->celebratePS, "UIManager.celebratePS");
        p.need(ui->cameraOBJ, "UIManager.cameraOBJ");
        p.need(ui->cameraTargetEndLevel, "UIManager.cameraTargetEndLevel");
        p.need(ui->gameOverUI, "UIManager.gameOverUI");
        p.need(ui->fadeOBJ, "UIManager.fadeOBJ");
        p.need(ui->dragToMoveOBJ, "UIManager.dragToMoveOBJ");
        p.need(ui->targetStorePosition, "UIManager.targetStorePosition");
        p.need(ui->customizationContainer, "UIManager.customizationContainer");
        p.need(ui->myComingSoonText, "UIManager.myComingSoonText");
        // The screen has to start hidden, otherwise it would cover play from the first frame. A
        // missing screen has its own line above.
        if (ui->levelCompleteUI && ui->levelCompleteUI->activeSelf())
            p.add("UIManager.levelCompleteUI is showing before the level is complete");
    }
    if (const game::ProgressGroupManager* g = refs.progressGroup) {
        p.atLeast(g->myProgressBars, 3, "ProgressGroupManager.myProgressBars", "three garment slots");
        // Check marks and shirt images keep the one-shirt slot in the same list, hence 4. The bars
        // need only 3 because the one-shirt bar is a separate field, checked further down.
        p.atLeast(g->checkMarkIMGS, 4, "ProgressGroupManager.checkMarkIMGS", "three slots and the one-shirt slot");
        p.atLeast(g->tShirtImages, 4, "ProgressGroupManager.tShirtImages", "three slots and the one-shirt slot");
        p.noneMissing(g->myProgressBars, "ProgressGroupManager.myProgressBars");
        p.noneMissing(g->checkMarkIMGS, "ProgressGroupManager.checkMarkIMGS");
        p.noneMissing(g->tShirtImages, "ProgressGroupManager.tShirtImages");
        // Each bar's holder is shown and hidden on its own.
        for (std::size_t i = 0; i < g->myProgressBars.size(); ++i)
            if (g->myProgressBars[i] && !g->myProgressBars[i]->object().parent())
                p.add("ProgressGroupManager.myProgressBars[", i, "] has no holder object of its own");
        // The one-shirt bar follows the same rule as the three slots: it needs a parent object
        // that can be switched on and off apart from the others.
        p.need(g->oneShirtModeProgressBar, "ProgressGroupManager.oneShirtModeProgressBar");
        if (g->oneShirtModeProgressBar && !g->oneShirtModeProgressBar->object().parent())
            p.add("ProgressGroupManager.oneShirtModeProgressBar has no holder object of its own");
        p.need(g->currentLevelCircle, "ProgressGroupManager.currentLevelCircle");
        p.need(g->nextLevelCircle, "ProgressGroupManager.nextLevelCircle");
    }
    // A missing element and an element without a listener give the same line, since no press
    // arrives in either case. The null test comes first so that getComponent is not called through
    // a null pointer.
    if (!refs.touchArea || !refs.touchArea->getComponent<game::PointerListener>())
        p.add("the canvas has no full-screen element with a PointerListener: no press would reach the game");
    if (!refs.playButton) p.add("the level-complete screen has no play button");
    if (!refs.freeCoinsButton) p.add("the game-over screen has no free-coins button");
}

void checkSound(const MainSceneRefs& refs, Problems& p) {
    const game::SoundManager* s = refs.sound;
    // Each check below reads through this pointer, so one line stands for the whole missing
    // manager.
    if (!s) {
        p.add("the scene has no SoundManager");
        return;
    }
    p.need(s->music, "SoundManager.music");
    p.need(s->audio1, "SoundManager.audio1");
    p.need(s->audio2, "SoundManager.audio2");
    p.need(s->audio3, "SoundManager.audio3");
    // Only the music source must already hold a clip. The three audio sources are checked for
    // presence alone, and the effect clips are separate fields below.
    if (s->music && !s->music->clip()) p.add("SoundManager.music has no clip to play");
    p.need(s->dieSound, "SoundManager.dieSound");
    p.need(s->winSound, "SoundManager.winSound");
    p.need(s->pickupIron, "SoundManager.pickupIron");
    p.need(s->dropIron, "SoundManager.dropIron");
    p.need(s->loopIroning, "SoundManager.loopIroning");
    p.need(s->ironCompletedSound, "SoundManager.ironCompletedSound");
    p.need(s->tapSoundFoldClothes, "SoundManager.tapSoundFoldClothes");
    p.need(s->completedFoldClothes, "SoundManager.completedFoldClothes");
    p.need(s->playBTNSound, "SoundManager.playBTNSound");
    p.need(s->coinSound, "SoundManager.coinSound");
    p.need(s->unlockedCustomization, "SoundManager.unlockedCustomization");
    // An empty list of bead sounds is accepted; only gaps inside it are reported.
    p.noneMissing(s->breakBeadSounds, "SoundManager.breakBeadSounds");
}

} // namespace

// Checks the store's tabs, items and unlock orders, then the settings panel and the scenery
// columns.
void checkStore(const MainSceneRefs& refs, Problems& p) {
    using game::CustomizationManager;
    const CustomizationManager* store = refs.store;
    if (!store) {
        p.add("the scene has no CustomizationManager");
        // Returning here also skips the settings and scenery checks below, so their lines appear
        // only once the scene has a store.
        return;
    }
    p.atLeast(store->gridContainers, CustomizationManager::tabCount, "CustomizationManager.gridContainers", "each tab");
    p.noneMissing(store->gridContainers, "CustomizationManager.gridContainers");
    p.need(store->Button1, "CustomizationManager.Button1");
    p.need(store->Button2, "CustomizationManager.Button2");
    p.need(store->Button3, "CustomizationManager.Button3");
    if (!store->gridItemObject.valid()) p.add("CustomizationManager.gridItemObject is not set");
    // Converted once so that the signed constant can be compared with list sizes without mixing
    // signed and unsigned values.
    const auto items = static_cast<std::size_t>(CustomizationManager::itemsPerTab);
    p.atLeast(store->container1, items, "CustomizationManager.container1", "every item of tab 0");
    p.atLeast(store->container2, items, "CustomizationManager.container2", "every item of tab 1");
    p.atLeast(store->container3, items, "CustomizationManager.container3", "every item of tab 2");
    p.noneMissing(store->container1, "CustomizationManager.container1");
    p.noneMissing(store->container2, "CustomizationManager.container2");
    p.noneMissing(store->container3, "CustomizationManager.container3");
    // Pointers avoid copying the three lists. The loop indexes this array by tab, so tabCount must
    // not exceed 3, and a fourth tab needs an entry here and a name in the choice below.
    const std::vector<std::int32_t>* orders[] = {&store->orderUnlock1, &store->orderUnlock2, &store->orderUnlock3};
    for (int t = 0; t < CustomizationManager::tabCount; ++t) {
        const std::vector<std::int32_t>& order = *orders[t];
        p.atLeast(order, items,
                  t == 0   ? "CustomizationManager.orderUnlock1"
                  : t == 1 ? "CustomizationManager.orderUnlock2"
                           : "CustomizationManager.orderUnlock3",
                  "a purchase of every item");
        // Stops at the shorter of the list and itemsPerTab, so a short list yields its length line
        // and is not read past its end. Entry 0 is not range-checked. The printed tab number is t
        // + 1 to match the field names: t = 1 reports orderUnlock2. The "0..8" in the message is
        // fixed text and has to change along with itemsPerTab.
        for (std::size_t n = 1; n < order.size() && n < items; ++n)
            if (order[n] < 0 || order[n] >= CustomizationManager::itemsPerTab)
                p.add("CustomizationManager.orderUnlock", t + 1, "[", n, "] names item ", order[n], ", outside 0..8");
    }
    // The iron pictures are the iron models' own: one each.
    if (refs.gameManager && store->container1.size() != refs.gameManager->customizationContainer.size())
        p.add("CustomizationManager.container1 has ", store->container1.size(), " pictures for ",
              refs.gameManager->customizationContainer.size(), " iron models");

    // A missing settings container is itself a problem, reported in the else branch, and does not
    // stop the scenery checks.
    if (const game::SettingsContainer* settings = refs.settings) {
        p.need(settings->hapticsImage, "SettingsContainer.hapticsImage");
        p.need(settings->sfxBTN, "SettingsContainer.sfxBTN");
        p.need(settings->settingsPanel, "SettingsContainer.settingsPanel");
        p.need(settings->popupUI, "SettingsContainer.popupUI");
        p.need(settings->fadeBG, "SettingsContainer.fadeBG");
        // The four pictures share one label, so the line does not tell which of them is absent;
        // two missing pictures give two identical lines.
        for (const auto& sprite : {settings->hapticsOn, settings->hapticsOff, settings->sfxOn, settings->sfxOff})
            p.need(sprite, "SettingsContainer's switch pictures");
        // Each page is put to UrlOpener's own refusal test, so the rules for links stay in one
        // place. A result means the page is refused, and its text is added as the reason.
        for (const std::string* page : {&settings->facebookPage, &settings->twitterPage, &settings->instagramPage,
                                        &settings->tickTokLink, &settings->studioSite})
            if (auto why = platform::UrlOpener::refusal(*page)) p.add("SettingsContainer page '", *page, "': ", *why);
    } else {
        p.add("the scene has no SettingsContainer");
    }
    // Every scenery column needs a template, at least one item and its three anchor objects. The
    // lines do not name the column, so several faulty columns produce repeated lines. A scene with
    // no columns passes.
    for (const game::ObjectParalax* column : refs.scenery) {
        if (!column->template_.valid()) p.add("ObjectParalax.template is not set");
        if (column->numberOfItems < 1)
            p.add("ObjectParalax.numberOfItems is ", column->numberOfItems, "; needs 1 or more");
        p.need(column->parentMover, "ObjectParalax.parentMover");
        p.need(column->startPoint, "ObjectParalax.startPoint");
        p.need(column->minHeight, "ObjectParalax.minHeight");
    }
}

// Runs all checks on one collector and returns its lines.
std::vector<std::string> findContentProblems(const MainSceneRefs& refs) {
    Problems p;
    // The first two checks take the manager by reference and checkBoard reaches the scene through
    // it, so none of them may run without it. The result is then this single line.
    if (!refs.gameManager) {
        p.add("the scene has no GameManager");
        return p.lines;
    }
    checkGameManager(*refs.gameManager, refs, p);
    checkGarments(*refs.gameManager, refs, p);
    checkBoard(refs, p);
    checkUi(refs, p);
    checkSound(refs, p);
    checkStore(refs, p);
    return p.lines;
}

} // namespace content
