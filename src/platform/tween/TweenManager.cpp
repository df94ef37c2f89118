/*
 * Builds tweens in pooled slots, steps them on each update and ends them on request or when the
 * scene loses their objects. The makers funnel into `make`, which takes a slot, then fill in the
 * end value and motion parameters; the start is read later, by `capture`. `update` walks `live`,
 * and `advance` evaluates a tween and passes it to `finish` after its last loop. Ending has two
 * steps: `release` marks the tween Dead and makes its handles stale, but the slot becomes reusable
 * only once `update` or `compact` has taken it out of `live`.
 */
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenValue.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

namespace {

using tweenValue::pack;

// Lets getters and setters of different value types share one pointer type in the Tween. The
// result must be cast back to its exact original type before it is called; the tween's channel
// tells which type that is.
template <class Fn>
void (*eraseType(Fn fn))() {
    return reinterpret_cast<void (*)()>(fn);
}

/// Stands in for a missing setter, so the update never tests for one.
template <class T>
void ignoreValue(void*, T) {}

/// The next shake direction: the reverse of the last, turned by up to `randomness` degrees
/// about a random axis across it.
Vec3 nextShakeDirection(Random& rng, const Vec3& previous, float randomness) {
    // The cross product with a random vector gives an axis at right angles to `previous`, so
    // turning about it changes the direction by the full angle drawn.
    Vec3 axis = glm::cross(previous, rng.onUnitSphere());
    // A random vector almost parallel to `previous` gives a cross product too short to normalise.
    // The fallback crosses with X, or with Y when `previous` itself lies near X, which cannot be
    // near zero for a unit vector.
    if (glm::length(axis) < 1e-4f)
        axis = glm::cross(previous, std::abs(previous.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0));
    axis = glm::normalize(axis);
    const float degrees = rng.range(-randomness, randomness);
    // A rotation keeps the length, so a unit `previous` gives a unit result. With randomness 0 the
    // angle is 0 and the result is plainly `-previous`.
    return glm::angleAxis(glm::radians(degrees), axis) * -previous;
}

} // namespace

TweenManager::TweenManager(Random& random, Scene* observed) : rng(random), scene(observed) {
    if (scene) scene->addObserver(this);
}

// The scene must still exist here unless `detachFromScene` ran first; that call nulls `scene`, so
// the observer is not removed twice.
TweenManager::~TweenManager() {
    if (scene) scene->removeObserver(this);
}

// For use before the scene goes away. The tweens are released where they stand: no final values
// are written and no completion callbacks run.
void TweenManager::detachFromScene() {
    if (scene) scene->removeObserver(this);
    scene = nullptr;
    killAll(false);
}

// ---- Making tweens ---------------------------------------------------------------------

Tween& TweenManager::make(Tween::Channel channel, Tween::Motion motion, void* target, SceneObject* owner,
                          float seconds) {
    assert(seconds >= 0.f && "a tween cannot last a negative time");
    if (!(seconds >= 0.f)) seconds = 0.f; // also NaN
    // Dead tweens still listed in `live` are reclaimed before the pool grows. During a walk
    // `compact` does nothing, so a tween made in a callback may take a fresh slot even though dead
    // ones exist.
    if (freeSlots.empty() && deadInList > 0) compact();
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        // Growth adds one chunk of 256 slots. Enlarging `chunks` moves only the owning pointers,
        // not the arrays, so Tween pointers and references held elsewhere stay valid.
        if (slotsUsed == capacity()) {
            chunks.emplace_back();
            chunks.back().reset(new Tween[chunkSize]);
        }
        index = slotsUsed++;
        // Index and manager belong to the slot, not to the tween in it, so they are written once,
        // when the slot is first handed out.
        Tween& fresh = slot(index);
        fresh.slotIndex = index;
        fresh.manager = this;
    }
    Tween& tween = slot(index);
    tween.resetForReuse();
    tween.mode.channel = channel;
    tween.mode.motion = motion;
    tween.targetPtr = target;
    tween.ownerObject = owner;
    tween.setLength(seconds);
    // Appending keeps `live` in creation order. If a walk is under way, the new entry lies beyond
    // the count that walk took at its start.
    live.push_back(&tween);
    ++liveCount;
    return tween;
}

// The transform's object becomes the owner, which is how `onObjectDestroyed` finds the tween and
// how a query by object matches it.
Tween& TweenManager::makeTransform(Tween::Channel channel, Tween::Motion motion, Transform& transform, float seconds) {
    return make(channel, motion, &transform, &transform.object(), seconds);
}

Tween& TweenManager::move(Transform& transform, const Vec3& to, float seconds) {
    Tween& t = makeTransform(Tween::Channel::Position, Tween::Motion::Lerp, transform, seconds);
    t.endValue = pack(to);
    return t;
}

Tween& TweenManager::moveLocal(Transform& transform, const Vec3& to, float seconds) {
    Tween& t = makeTransform(Tween::Channel::LocalPosition, Tween::Motion::Lerp, transform, seconds);
    t.endValue = pack(to);
    return t;
}

// `axis` is 0, 1 or 2 for x, y or z, and the end value is a single packed float rather than a
// vector.
Tween& TweenManager::makeAxisMove(Tween::Channel channel, std::uint8_t axis, Transform& transform, float to,
                                  float seconds) {
    Tween& t = makeTransform(channel, Tween::Motion::Lerp, transform, seconds);
    t.axis = axis;
    t.endValue = pack(to);
    return t;
}

Tween& TweenManager::moveX(Transform& transform, float to, float seconds) {
    return makeAxisMove(Tween::Channel::PositionAxis, 0, transform, to, seconds);
}
Tween& TweenManager::moveY(Transform& transform, float to, float seconds) {
    return makeAxisMove(Tween::Channel::PositionAxis, 1, transform, to, seconds);
}
Tween& TweenManager::moveZ(Transform& transform, float to, float seconds) {
    return makeAxisMove(Tween::Channel::PositionAxis, 2, transform, to, seconds);
}
Tween& TweenManager::moveLocalX(Transform& transform, float to, float seconds) {
    return makeAxisMove(Tween::Channel::LocalPositionAxis, 0, transform, to, seconds);
}
Tween& TweenManager::moveLocalY(Transform& transform, float to, float seconds) {
    return makeAxisMove(Tween::Channel::LocalPositionAxis, 1, transform, to, seconds);
}
Tween& TweenManager::moveLocalZ(Transform& transform, float to, float seconds) {
    return makeAxisMove(Tween::Channel::LocalPositionAxis, 2, transform, to, seconds);
}

Tween& TweenManager::rotate(Transform& transform, const Vec3& eulerDegrees, float seconds) {
    return rotate(transform, eulerToQuat(eulerDegrees), seconds);
}

Tween& TweenManager::rotate(Transform& transform, const Quat& to, float seconds) {
    Tween& t = makeTransform(Tween::Channel::Rotation, Tween::Motion::Lerp, transform, seconds);
    // Normalised once here, so a caller may pass a quaternion of another length.
    t.endValue = pack(glm::normalize(to));
    return t;
}

Tween& TweenManager::rotateLocal(Transform& transform, const Vec3& eulerDegrees, float seconds) {
    return rotateLocal(transform, eulerToQuat(eulerDegrees), seconds);
}

Tween& TweenManager::rotateLocal(Transform& transform, const Quat& to, float seconds) {
    Tween& t = makeTransform(Tween::Channel::LocalRotation, Tween::Motion::Lerp, transform, seconds);
    t.endValue = pack(glm::normalize(to));
    return t;
}

Tween& TweenManager::rotateBy(Transform& transform, const Vec3& eulerDegrees, float seconds) {
    Tween& t = makeTransform(Tween::Channel::LocalRotation, Tween::Motion::RotateBy, transform, seconds);
    // The end stays in Euler degrees because a quaternion cannot hold whole turns: 720 degrees
    // about y would become the same orientation as no turn at all.
    t.endValue = pack(eulerDegrees);
    return t;
}

Tween& TweenManager::scale(Transform& transform, const Vec3& to, float seconds) {
    Tween& t = makeTransform(Tween::Channel::LocalScale, Tween::Motion::Lerp, transform, seconds);
    t.endValue = pack(to);
    return t;
}

Tween& TweenManager::scale(Transform& transform, float uniform, float seconds) {
    return scale(transform, Vec3(uniform), seconds);
}

// `channel` must agree with T, because it is the only record of the real type behind the erased
// pointers. A missing setter trips the assert in debug builds and becomes a no-op in others; a
// missing getter is stored as null.
template <class T>
Tween& TweenManager::makeProperty(Tween::Channel channel, void* target, SceneObject* owner, TweenProperty<T> property,
                                  const Vec4& end, float seconds) {
    assert(property.set && "a property tween needs a setter");
    Tween& t = make(channel, Tween::Motion::Lerp, target, owner, seconds);
    t.setter = property.set ? eraseType(property.set) : eraseType(&ignoreValue<T>);
    t.getter = property.get ? eraseType(property.get) : nullptr;
    t.endValue = end;
    return t;
}

Tween& TweenManager::to(void* target, SceneObject* owner, TweenProperty<float> property, float end, float seconds) {
    return makeProperty(Tween::Channel::FloatProperty, target, owner, property, pack(end), seconds);
}

Tween& TweenManager::to(void* target, SceneObject* owner, TweenProperty<Vec3> property, const Vec3& end,
                        float seconds) {
    return makeProperty(Tween::Channel::Vec3Property, target, owner, property, pack(end), seconds);
}

Tween& TweenManager::to(void* target, SceneObject* owner, TweenProperty<Quat> property, const Quat& end,
                        float seconds) {
    return makeProperty(Tween::Channel::QuatProperty, target, owner, property, pack(glm::normalize(end)), seconds);
}

Tween& TweenManager::to(void* target, SceneObject* owner, TweenProperty<Color> property, const Color& end,
                        float seconds) {
    return makeProperty(Tween::Channel::ColorProperty, target, owner, property, pack(end), seconds);
}

Tween& TweenManager::jump(Transform& transform, const Vec3& end, float height, int jumps, float seconds) {
    Tween& t = makeTransform(Tween::Channel::Position, Tween::Motion::Jump, transform, seconds);
    t.endValue = pack(end);
    t.paramA = height;
    // At least one hop, so zero or negative counts behave as 1.
    t.paramB = static_cast<float>(std::max(jumps, 1));
    return t;
}

Tween& TweenManager::jumpLocal(Transform& transform, const Vec3& end, float height, int jumps, float seconds) {
    Tween& t = jump(transform, end, height, jumps, seconds);
    // Changing the channel after `jump` has returned works because making a tween reads nothing
    // from the transform; the start is captured later, through whichever channel is set by then.
    t.mode.channel = Tween::Channel::LocalPosition;
    return t;
}

Tween& TweenManager::makePunch(Tween::Channel channel, Transform& transform, const Vec3& punch, float seconds,
                               float vibrato, float elasticity) {
    Tween& t = makeTransform(channel, Tween::Motion::Punch, transform, seconds);
    t.endValue = pack(punch);
    // The lower limit keeps short punches moving: 10 per second over 0.5 s gives 5, while over
    // 0.05 s it gives 0.5, which is raised to 1.
    t.paramA = std::max(1.f, vibrato * t.length); // whole oscillations over the punch
    t.paramB = std::clamp(elasticity, 0.f, 1.f);
    return t;
}

Tween& TweenManager::punchPosition(Transform& transform, const Vec3& punch, float seconds, float vibrato,
                                   float elasticity) {
    return makePunch(Tween::Channel::LocalPosition, transform, punch, seconds, vibrato, elasticity);
}

Tween& TweenManager::punchScale(Transform& transform, const Vec3& punch, float seconds, float vibrato,
                                float elasticity) {
    return makePunch(Tween::Channel::LocalScale, transform, punch, seconds, vibrato, elasticity);
}

Tween& TweenManager::punchRotation(Transform& transform, const Vec3& punch, float seconds, float vibrato,
                                   float elasticity) {
    return makePunch(Tween::Channel::LocalRotation, transform, punch, seconds, vibrato, elasticity);
}

Tween& TweenManager::makeShake(Tween::Channel channel, Transform& transform, float seconds, const Vec3& strength,
                               float vibrato, float randomness, bool snapping, bool fadeOut) {
    Tween& t = makeTransform(channel, Tween::Motion::Shake, transform, seconds);
    t.snapping = snapping;
    randomness = std::clamp(randomness, 0.f, 180.f);
    // Offsets at even steps of the (eased) progress, from and back to zero. The directions are
    // drawn now, so a seeded engine shakes the same way every run and a restart repeats it.
    const int segments = std::max(2, static_cast<int>(std::lround(std::max(vibrato, 0.f) * t.length)));
    // One point more than there are segments: vibrato 10 over 0.5 s gives 5 segments and 6 points.
    // `resize` fills only the elements it adds, so the zero ends depend on `points` being empty
    // after the reset in `make`.
    t.points.resize(static_cast<std::size_t>(segments) + 1, Vec4(0.f));
    Vec3 direction = rng.onUnitSphere();
    // Only the inner points are filled. The first and last stay zero, which is what starts and
    // ends the shake at the rest value.
    for (int i = 1; i < segments; ++i) {
        // With 5 segments and fade-out, the inner points get amplitudes 0.8, 0.6, 0.4 and 0.2;
        // without it, all get 1.
        const float amplitude = fadeOut ? 1.f - static_cast<float>(i) / static_cast<float>(segments) : 1.f;
        // Strength scales each axis of the stored offset only. `direction` itself stays a unit
        // vector, as `nextShakeDirection` needs.
        t.points[static_cast<std::size_t>(i)] = Vec4(direction * strength * amplitude, 0.f);
        direction = nextShakeDirection(rng, direction, randomness);
    }
    return t;
}

Tween& TweenManager::shakePosition(Transform& transform, float seconds, const Vec3& strength, float vibrato,
                                   float randomness, bool snapping, bool fadeOut) {
    return makeShake(Tween::Channel::LocalPosition, transform, seconds, strength, vibrato, randomness, snapping,
                     fadeOut);
}

Tween& TweenManager::shakePosition(Transform& transform, float seconds, float strength, float vibrato, float randomness,
                                   bool snapping, bool fadeOut) {
    return shakePosition(transform, seconds, Vec3(strength), vibrato, randomness, snapping, fadeOut);
}

Tween& TweenManager::shakeRotation(Transform& transform, float seconds, const Vec3& strength, float vibrato,
                                   float randomness, bool fadeOut) {
    return makeShake(Tween::Channel::LocalRotation, transform, seconds, strength, vibrato, randomness, false, fadeOut);
}

Tween& TweenManager::shakeRotation(Transform& transform, float seconds, float strength, float vibrato, float randomness,
                                   bool fadeOut) {
    return shakeRotation(transform, seconds, Vec3(strength), vibrato, randomness, fadeOut);
}

Tween& TweenManager::shakeScale(Transform& transform, float seconds, const Vec3& strength, float vibrato,
                                float randomness, bool fadeOut) {
    return makeShake(Tween::Channel::LocalScale, transform, seconds, strength, vibrato, randomness, false, fadeOut);
}

Tween& TweenManager::shakeScale(Transform& transform, float seconds, float strength, float vibrato, float randomness,
                                bool fadeOut) {
    return shakeScale(transform, seconds, Vec3(strength), vibrato, randomness, fadeOut);
}

Tween& TweenManager::makePath(Tween::Channel channel, Transform& transform, const std::vector<Vec3>& points,
                              float seconds) {
    Tween& t = makeTransform(channel, Tween::Motion::Path, transform, seconds);
    // Slot 0 is for the start, read when the tween begins.
    t.points.resize(points.size() + 1, Vec4(0.f));
    // Shifted by one to leave slot 0 free. An empty list leaves just that slot.
    for (std::size_t i = 0; i < points.size(); ++i) t.points[i + 1] = Vec4(points[i], 0.f);
    return t;
}

Tween& TweenManager::path(Transform& transform, const std::vector<Vec3>& points, float seconds) {
    return makePath(Tween::Channel::Position, transform, points, seconds);
}

Tween& TweenManager::pathLocal(Transform& transform, const std::vector<Vec3>& points, float seconds) {
    return makePath(Tween::Channel::LocalPosition, transform, points, seconds);
}

// ---- Running ---------------------------------------------------------------------------

void TweenManager::update(float dt) {
    // Negative and NaN steps count as zero. The walk still runs, so dead tweens are swept and
    // tweens of no length can still complete.
    if (!(dt > 0.f)) dt = 0.f;
    // While this is above zero `compact` refuses to run; otherwise a tween made in a callback
    // could shift `live` under this loop.
    ++walking;
    // Released tweens leave the list as the walk passes them; tweens made during the walk are
    // appended beyond `count`, so they first move next frame.
    constexpr std::uint32_t plainFloat =
        Tween::modeWordOf(Tween::State::Running, Tween::Channel::FloatProperty, Tween::Motion::Lerp);
    constexpr std::size_t prefetchAhead = 8;
    const std::size_t count = live.size();
    // Write position of the in-place compaction, never ahead of `r`. With A, dead B and C in the
    // list, C is read at 2 and written at 1.
    std::size_t kept = 0;
    for (std::size_t r = 0; r < count; ++r) {
        // Slots sit a few cache lines apart; ask for the next ones while this one is worked on.
        if (r + prefetchAhead < count) __builtin_prefetch(live[r + prefetchAhead]);
        // With `kept` 3 and `r` 5, entries 3 and 4 are leftovers. A query that followed them could
        // touch a tween twice: once through its moved-down copy, or through a dropped slot that a
        // callback has since reused for a tween at the end of the list.
        staleBegin = kept; // for queries made by setters and callbacks below
        staleEnd = r;
        // Refers to the slot, not to an element of `live`, so it stays valid when a callback makes
        // tweens and `live` reallocates.
        Tween& t = *live[r];
        if (t.modeWord() == plainFloat) {
            // The common generic case, without the general dispatch: playing, not paused, a
            // float property and simply running (a NaN rate sends every other case below).
            const float elapsed = t.elapsed + dt;
            // The new time is kept in a local until the fast path is certain. On falling through,
            // `t.elapsed` is unchanged and `advance` adds `dt` itself, so the step is not counted
            // twice.
            float p = elapsed * t.rate;
            if (p < 1.f) {
                t.elapsed = elapsed;
                // Progress is mirrored before easing, so the whole curve plays backwards: at 0.25
                // of a reversed loop the ease is read at 0.75.
                if (t.reversed) p = 1.f - p;
                const float e = evaluateEase(t.easing, p);
                reinterpret_cast<void (*)(void*, float)>(t.setter)(t.targetPtr,
                                                                   t.loopFrom.x * (1.f - e) + t.loopTo.x * e);
                // Should the setter have killed it, the next walk or compaction sweeps it up.
                live[kept++] = &t;
                continue;
            }
        }
        // The state is tested again below because `advance` may complete and release the tween, or
        // run a callback that kills it.
        if (t.mode.state == Tween::State::Running && !t.mode.paused) advance(t, dt);
        // The slot is offered for reuse only now that its pointer leaves `live`. Freed any
        // earlier, it could be handed out while still listed, and the new tween would be in the
        // list twice.
        if (t.mode.state == Tween::State::Dead) {
            t.mode.state = Tween::State::Free;
            freeSlots.push_back(t.slotIndex);
            --deadInList;
            continue;
        }
        live[kept++] = &t;
    }
    // Tweens appended during the walk close up behind the kept ones, still in creation order. One
    // already killed is carried along and swept by a later walk or by `compact`.
    for (std::size_t r = count; r < live.size(); ++r) live[kept++] = live[r];
    live.resize(kept);
    // An empty range, so that queries outside the update skip nothing.
    staleBegin = staleEnd = 0;
    --walking;
}

void TweenManager::advance(Tween& t, float dt) {
    t.elapsed += dt;
    // A negative `elapsed` is the delay still to run. With -0.25 and a step of 0.5, the tween
    // begins 0.25 s into its motion, so the surplus is not lost.
    if (t.elapsed < 0.f) return; // still waiting out the delay
    // Captured after the delay, so the tween starts from the value the target has at that moment,
    // not the one it had when the tween was made.
    if (!t.captured) t.capture();
    t.armRate();
    const float p = t.elapsed * t.rate; // infinite or NaN for a zero length: over at once
    if (p < 1.f) {
        t.evaluate(p);
        return;
    }
    // One or more loops ended in this step (a long frame may cover several short loops).
    // Loops of no length all fit in any step; an endless one plays one loop a frame.
    std::int64_t ended = 1;
    // With length 0.25 and `elapsed` 0.625, `p` is 2.5 and two loops have ended. A zero length
    // cannot be divided this way, so a finite tween takes all its remaining loops at once.
    if (t.length > 0.f)
        ended = std::max<std::int64_t>(1, static_cast<std::int64_t>(p));
    else if (t.loopCount > 0)
        ended = t.loopCount - t.loopsDone;
    // However far the step overshot, `loopsDone` is set to the last loop's index first, so that
    // `beginLoop` and `evaluate(1)` write the end of that loop. Only then is the count set to its
    // final value for `finish`.
    if (t.loopCount > 0 && t.loopsDone + ended >= t.loopCount) {
        t.loopsDone = t.loopCount - 1;
        t.beginLoop();
        t.evaluate(1.f);
        t.loopsDone = t.loopCount;
        t.elapsed = t.length;
        finish(t);
        return;
    }
    t.loopsDone += ended;
    // Carries the surplus into the next loop: 0.625 minus two loops of 0.25 leaves 0.125, half way
    // through the third. The clamp absorbs rounding in the subtraction.
    t.elapsed = t.length > 0.f ? std::clamp(t.elapsed - static_cast<float>(ended) * t.length, 0.f, t.length) : 0.f;
    // Rounding can leave exactly one full length, which would show the new loop at its end; it
    // starts at 0 instead.
    if (t.elapsed >= t.length) t.elapsed = 0.f;
    t.beginLoop();
    t.evaluate(t.length > 0.f ? t.elapsed * t.rate : 1.f);
}

void TweenManager::finish(Tween& t) {
    t.mode.state = Tween::State::Completed;
    // The callback leaves the slot before it runs: it may kill this tween or make others
    // that reuse the slot, and a std::function must not be destroyed while it executes.
    std::function<void()> callback = std::move(t.completeCallback);
    t.completeCallback = nullptr;
    // Taken before `release`, which changes the generation. For an auto-killed tween the test at
    // the end therefore fails and the callback is dropped instead of being put back into a slot
    // that may have a new tenant.
    const std::uint32_t generation = t.generation;
    if (t.autoKill) release(t);
    if (!callback) return;
    callback();
    // A kept tween may complete again after a restart; it keeps its callback unless the
    // callback gave it a new one or ended it.
    if (t.generation == generation && t.isAlive() && !t.completeCallback) t.completeCallback = std::move(callback);
}

// Ends a tween without writing values or calling back. The pointer remains in `live`, so the slot
// is Dead rather than Free, and the tween passes from `liveCount` to `deadInList`. Repeated calls
// do nothing.
void TweenManager::release(Tween& t) {
    if (!t.isAlive()) return;
    t.mode.state = Tween::State::Dead;
    // Existing handles stop matching from here on. When the counter overflows it skips 0 and goes
    // on at 1.
    if (++t.generation == 0) t.generation = 1;
    t.completeCallback = nullptr;
    t.listenerObject = nullptr;
    t.targetPtr = nullptr;
    t.ownerObject = nullptr;
    t.identifier = nullptr;
    --liveCount;
    ++deadInList;
}

void TweenManager::killTween(Tween& t, bool complete) {
    if (!t.isAlive()) return;
    // A kept tween that has already completed is only released, even when completion is asked for,
    // so its callback does not run a second time.
    if (!complete || t.mode.state == Tween::State::Completed) {
        release(t);
        return;
    }
    // A tween killed during its delay, or before its first update, has no start value yet, and the
    // evaluation below needs one.
    if (!t.captured) t.capture();
    // An endless tween completes at the end of the loop it is in.
    if (t.loopCount > 0) t.loopsDone = t.loopCount - 1;
    t.beginLoop();
    t.evaluate(1.f);
    // For a finite tween this brings the count to `loopCount`, the same end state that `advance`
    // leaves.
    ++t.loopsDone;
    t.elapsed = t.length;
    t.autoKill = true; // a kill always releases
    finish(t);
}

// Reclaims dead slots outside the update; `make` calls it when no free slot is left. Writing into
// `live` while iterating works because `kept` never passes the read position, and the survivors
// keep their order.
void TweenManager::compact() {
    if (walking > 0 || deadInList == 0) return;
    std::size_t kept = 0;
    for (Tween* t : live) {
        if (t->mode.state == Tween::State::Dead) {
            t->mode.state = Tween::State::Free;
            freeSlots.push_back(t->slotIndex);
        } else {
            live[kept++] = t;
        }
    }
    live.resize(kept);
    deadInList = 0;
}

// ---- Finding tweens --------------------------------------------------------------------

template <class Match, class Action>
int TweenManager::forEachLive(Match match, Action action) {
    // Actions may run callbacks that make or kill tweens; the walk sees the list as it was.
    ++walking;
    int touched = 0;
    // Fixed before the first action, so tweens made by callbacks are not visited. Access is by
    // index because such additions may reallocate `live`.
    const std::size_t count = live.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i >= staleBegin && i < staleEnd) continue; // copies the update has moved down
        Tween& t = *live[i];
        // Tested at each entry, not up front, because an earlier action's callback may have killed
        // tweens further along; those are not counted either.
        if (!t.isAlive() || !match(t)) continue;
        action(t);
        ++touched;
    }
    // A counter rather than a flag: an action's callback may start another query, and `compact`
    // must stay blocked until the outermost walk ends.
    --walking;
    return touched;
}

namespace {
// A tween is found by its target, by the object that owns it, or by its identifier.
bool matchesTarget(const Tween& tween, const void* target) {
    // The null test matters because ownerless tweens have a null owner; without it a null query
    // would match all of them.
    return target && (tween.target() == target || tween.owner() == target);
}
auto byTarget(const void* target) {
    return [target](const Tween& t) { return matchesTarget(t, target); };
}
auto byId(const void* id) {
    // A null id is refused for the same reason: it would match tweens that have no identifier.
    return [id](const Tween& t) { return id && t.id() == id; };
}
} // namespace

// The index is checked against the slots ever handed out, then the generation against the slot's
// current one. A handle from an earlier tenant fails the second test even if the slot is in use
// again.
Tween* TweenManager::get(TweenHandle handle) {
    if (!handle.valid() || handle.index >= slotsUsed) return nullptr;
    Tween& t = slot(handle.index);
    return t.generation == handle.generation && t.isAlive() ? &t : nullptr;
}

bool TweenManager::isAlive(TweenHandle handle) const {
    if (!handle.valid() || handle.index >= slotsUsed) return false;
    const Tween& t = slot(handle.index);
    return t.generation == handle.generation && t.isAlive();
}

void TweenManager::kill(TweenHandle handle, bool complete) {
    if (Tween* t = get(handle)) killTween(*t, complete);
}

// With `complete`, callbacks run inside the walk and may make or kill tweens; `forEachLive` allows
// for both.
int TweenManager::kill(const void* target, bool complete) {
    return forEachLive(byTarget(target), [&](Tween& t) { killTween(t, complete); });
}

int TweenManager::killById(const void* id, bool complete) {
    return forEachLive(byId(id), [&](Tween& t) { killTween(t, complete); });
}

int TweenManager::killAll(bool complete) {
    return forEachLive([](const Tween&) { return true; }, [&](Tween& t) { killTween(t, complete); });
}

// Kept tweens that have completed are still alive, so this reaches them too and can play them
// again.
int TweenManager::restart(const void* target) {
    return forEachLive(byTarget(target), [](Tween& t) { t.restart(); });
}

int TweenManager::restartById(const void* id) {
    return forEachLive(byId(id), [](Tween& t) { t.restart(); });
}

int TweenManager::rewind(const void* target) {
    return forEachLive(byTarget(target), [](Tween& t) { t.rewind(); });
}

int TweenManager::rewindById(const void* id) {
    return forEachLive(byId(id), [](Tween& t) { t.rewind(); });
}

int TweenManager::pause(const void* target) {
    return forEachLive(byTarget(target), [](Tween& t) { t.pause(); });
}

int TweenManager::pauseById(const void* id) {
    return forEachLive(byId(id), [](Tween& t) { t.pause(); });
}

int TweenManager::play(const void* target) {
    return forEachLive(byTarget(target), [](Tween& t) { t.play(); });
}

int TweenManager::playById(const void* id) {
    return forEachLive(byId(id), [](Tween& t) { t.play(); });
}

// Paused and delayed tweens count, since pausing is a separate flag and leaves the state Running.
// Leftover entries during an update need no skipping here: they point to a tween listed elsewhere
// or to a Free slot, and neither changes a yes-or-no answer.
bool TweenManager::isTweening(const void* target) const {
    for (const Tween* t : live)
        if (t->mode.state == Tween::State::Running && matchesTarget(*t, target)) return true;
    return false;
}

// ---- The scene -------------------------------------------------------------------------

void TweenManager::onObjectDestroyed(SceneObject& object) {
    // Tweens the object owns go first, released without a final write or a callback, as their
    // target may be going with it.
    forEachLive([&](const Tween& t) { return t.ownerObject == &object; }, [&](Tween& t) { release(t); });
    // The tweens left here belong to other owners and merely report to the destroyed object. They
    // play on, but their callback is removed so that it cannot run on behalf of an object that is
    // gone.
    forEachLive([&](const Tween& t) { return t.listenerObject == &object; },
                [](Tween& t) {
                    t.completeCallback = nullptr;
                    t.listenerObject = nullptr;
                });
}

// Only ownerless tweens are handled here; those with an owner end through `onObjectDestroyed`.
// Neither path runs completion callbacks.
void TweenManager::onSceneCleared() {
    forEachLive([](const Tween& t) { return t.ownerObject == nullptr; }, [&](Tween& t) { release(t); });
}

} // namespace platform
