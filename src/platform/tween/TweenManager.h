#pragma once
// TweenManager: makes, runs and ends every tween of one Engine (`engine.tweens()`).
//
// Contract (the tween module):
//  - The Engine updates the manager once per frame, after routines and delayed calls, with the
//    frame's delta time. A tween made before that point advances in the same frame; one made
//    during the update (in a completion callback) first advances in the next frame.
//  - Tweens are kept in contiguous slots that never move; updating allocates nothing and calls
//    no virtual function. Transform tweens write straight to the Transform; generic tweens
//    call one plain function pointer per update.
//  - A tween that completes (its last loop ends) writes its final value, is released (unless
//    `setAutoKill(false)`) and then calls its completion callback, once per completion.
//  - Every tween has an owner object (a transform tween: the transform's object) or none.
//    Tweens die without completing when their owner is destroyed, and ownerless tweens die
//    when a scene load clears the scene. Killing never fires callbacks unless asked to.
//  - Queries by target match a tween's target (the Transform, label or material it writes)
//    and also its owner object, so `kill(&object)` ends everything that animates the object.
//    Null targets and ids match nothing.
// Main thread only.
//
// Fades of UI graphics and materials are in TweenFades.h. Adding a tween for any other value
// is a TweenProperty with two plain functions, wrapped in a helper like those:
//
//   Tween& fadeVolume(TweenManager& tweens, AudioSource& source, float volume, float seconds) {
//       constexpr TweenProperty<float> volumeOf{
//           [](const void* t) { return static_cast<const AudioSource*>(t)->volume(); },
//           [](void* t, float v) { static_cast<AudioSource*>(t)->setVolume(v); }};
//       return tweens.to(&source, &source.object(), volumeOf, volume, seconds);
//   }
//
// The tween then dies with the source's object, and `kill(&source)` finds it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenProperty.h"

namespace platform {

class Random;
class SceneObject;
class Transform;

class TweenManager : public SceneObserver {
public:
    /// `random` feeds the shakes. With a scene, the manager listens to it for destroyed
    /// objects and scene loads until `detachFromScene` or destruction.
    explicit TweenManager(Random& random, Scene* scene = nullptr);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // ---- Moves (seconds are the duration) -------------------------------------------------

    Tween& move(Transform& transform, const Vec3& to, float seconds);
    Tween& moveLocal(Transform& transform, const Vec3& to, float seconds);
    Tween& moveX(Transform& transform, float to, float seconds);
    Tween& moveY(Transform& transform, float to, float seconds);
    Tween& moveZ(Transform& transform, float to, float seconds);
    Tween& moveLocalX(Transform& transform, float to, float seconds);
    Tween& moveLocalY(Transform& transform, float to, float seconds);
    Tween& moveLocalZ(Transform& transform, float to, float seconds);

    // ---- Rotations ------------------------------------------------------------------------

    /// Turns to a target rotation the shortest way (never more than half a turn: 350 to 10
    /// degrees turns +20). Euler degrees follow Math.h.
    Tween& rotate(Transform& transform, const Vec3& eulerDegrees, float seconds);
    Tween& rotate(Transform& transform, const Quat& to, float seconds);
    Tween& rotateLocal(Transform& transform, const Vec3& eulerDegrees, float seconds);
    Tween& rotateLocal(Transform& transform, const Quat& to, float seconds);
    /// Turns BY Euler degrees about the object's own axes; may spin past 360 (720 about y is
    /// two whole turns): rotation(t) = start * eulerToQuat(degrees * ease(t)).
    Tween& rotateBy(Transform& transform, const Vec3& eulerDegrees, float seconds);

    // ---- Scales (local scale) -------------------------------------------------------------

    Tween& scale(Transform& transform, const Vec3& to, float seconds);
    Tween& scale(Transform& transform, float uniform, float seconds);

    // ---- Generic properties ---------------------------------------------------------------

    /// Tweens any value through `property` on `target`. The tween dies with `owner` (or, if
    /// null, at the next scene load). Quaternions turn the shortest way; colours blend each
    /// channel. See the example at the top of this header.
    Tween& to(void* target, SceneObject* owner, TweenProperty<float> property, float end, float seconds);
    Tween& to(void* target, SceneObject* owner, TweenProperty<Vec3> property, const Vec3& end, float seconds);
    Tween& to(void* target, SceneObject* owner, TweenProperty<Quat> property, const Quat& end, float seconds);
    Tween& to(void* target, SceneObject* owner, TweenProperty<Color> property, const Color& end, float seconds);

    // ---- Jumps, punches, shakes, paths ----------------------------------------------------

    /// Moves to `end` (eased) while hopping `jumps` times `height` high on top (parabolas in
    /// even time); lands exactly on `end`.
    Tween& jump(Transform& transform, const Vec3& end, float height, int jumps, float seconds);
    Tween& jumpLocal(Transform& transform, const Vec3& end, float height, int jumps, float seconds);
    /// A decaying oscillation of the local position around its start, first towards `punch`;
    /// `vibrato` is oscillations per second, `elasticity` (0..1) how far it swings to the
    /// other side. Ends exactly at the start.
    Tween& punchPosition(Transform& transform, const Vec3& punch, float seconds, float vibrato = 10.f,
                         float elasticity = 1.f);
    Tween& punchScale(Transform& transform, const Vec3& punch, float seconds, float vibrato = 10.f,
                      float elasticity = 1.f);
    /// `punch` in Euler degrees about the object's own axes.
    Tween& punchRotation(Transform& transform, const Vec3& punch, float seconds, float vibrato = 10.f,
                         float elasticity = 1.f);
    /// Shakes the local position by up to `strength` per axis, `vibrato` shakes per second;
    /// each shake turns from the reverse of the last by up to `randomness` degrees (0: plain
    /// back and forth, 180: anywhere). `snapping` rounds the offsets to whole units, `fadeOut`
    /// shrinks them towards the end. Directions come from the engine's Random when the tween
    /// is made. Ends exactly at the start.
    Tween& shakePosition(Transform& transform, float seconds, const Vec3& strength, float vibrato = 10.f,
                         float randomness = 90.f, bool snapping = false, bool fadeOut = true);
    Tween& shakePosition(Transform& transform, float seconds, float strength = 1.f, float vibrato = 10.f,
                         float randomness = 90.f, bool snapping = false, bool fadeOut = true);
    /// Strength in Euler degrees about the object's own axes.
    Tween& shakeRotation(Transform& transform, float seconds, const Vec3& strength, float vibrato = 10.f,
                         float randomness = 90.f, bool fadeOut = true);
    Tween& shakeRotation(Transform& transform, float seconds, float strength = 90.f, float vibrato = 10.f,
                         float randomness = 90.f, bool fadeOut = true);
    Tween& shakeScale(Transform& transform, float seconds, const Vec3& strength, float vibrato = 10.f,
                      float randomness = 90.f, bool fadeOut = true);
    Tween& shakeScale(Transform& transform, float seconds, float strength = 1.f, float vibrato = 10.f,
                      float randomness = 90.f, bool fadeOut = true);
    /// Moves from the current position through `points` along straight segments at constant
    /// speed over the whole length (the ease bends time, not the route). No points: it holds.
    Tween& path(Transform& transform, const std::vector<Vec3>& points, float seconds);
    Tween& pathLocal(Transform& transform, const std::vector<Vec3>& points, float seconds);

    // ---- Finding and controlling tweens (each returns how many tweens it touched) ---------

    /// The live tween of a handle, or nullptr once it has died.
    Tween* get(TweenHandle handle);
    bool isAlive(TweenHandle handle) const;
    void kill(TweenHandle handle, bool complete = false);

    /// Kills without completing (values stay where they are) unless `complete`.
    int kill(const void* target, bool complete = false);
    int killById(const void* id, bool complete = false);
    int killAll(bool complete = false);
    /// Back to the start state and playing again, delay included.
    int restart(const void* target);
    int restartById(const void* id);
    /// Back to the start state; auto-kill tweens are released, kept ones wait paused.
    int rewind(const void* target);
    int rewindById(const void* id);
    int pause(const void* target);
    int pauseById(const void* id);
    int play(const void* target);
    int playById(const void* id);
    /// Whether a live, not yet completed tween matches.
    bool isTweening(const void* target) const;

    /// Live tweens (playing, paused, waiting or completed-and-kept).
    std::size_t activeCount() const { return liveCount; }
    /// Slots allocated so far; it grows only when more tweens live at once than ever before.
    std::size_t capacity() const { return chunks.size() * chunkSize; }

    // ---- Engine side ----------------------------------------------------------------------

    /// Advances every playing tween by `dt` seconds.
    void update(float dt);
    /// Stops listening to the scene and kills every tween (the scene is going away).
    void detachFromScene();

    void onObjectDestroyed(SceneObject& object) override;
    void onSceneCleared() override;

private:
    friend class Tween;
    static constexpr std::uint32_t chunkShift = 8;
    static constexpr std::uint32_t chunkSize = 1u << chunkShift;

    Tween& slot(std::uint32_t index) const { return chunks[index >> chunkShift][index & (chunkSize - 1)]; }
    Tween& make(Tween::Channel channel, Tween::Motion motion, void* target, SceneObject* owner, float seconds);
    Tween& makeTransform(Tween::Channel channel, Tween::Motion motion, Transform& transform, float seconds);
    template <class T>
    Tween& makeProperty(Tween::Channel channel, void* target, SceneObject* owner, TweenProperty<T> property,
                        const Vec4& end, float seconds);
    Tween& makeAxisMove(Tween::Channel channel, std::uint8_t axis, Transform& transform, float to, float seconds);
    Tween& makeShake(Tween::Channel channel, Transform& transform, float seconds, const Vec3& strength, float vibrato,
                     float randomness, bool snapping, bool fadeOut);
    Tween& makePunch(Tween::Channel channel, Transform& transform, const Vec3& punch, float seconds, float vibrato,
                     float elasticity);
    Tween& makePath(Tween::Channel channel, Transform& transform, const std::vector<Vec3>& points, float seconds);

    /// Steps one running tween; may complete it.
    void advance(Tween& tween, float dt);
    /// The tween reached its end: final value written already; release and callback.
    void finish(Tween& tween);
    void release(Tween& tween);
    void killTween(Tween& tween, bool complete);
    /// Drops released tweens from the live list so their slots can be reused. Never while a
    /// walk over the live list is under way.
    void compact();

    template <class Match, class Action>
    int forEachLive(Match match, Action action);

    Random& rng;
    Scene* scene;
    std::vector<std::unique_ptr<Tween[]>> chunks;
    std::vector<Tween*> live; // creation order, which is update order; slots never move
    std::vector<std::uint32_t> freeSlots;
    std::uint32_t slotsUsed = 0; // slots ever handed out; those above are untouched
    std::size_t liveCount = 0;
    std::size_t deadInList = 0; // released tweens still in `live`
    int walking = 0;            // nested walks over `live` (update, queries)
    // While the update compacts `live` in place, live[staleBegin, staleEnd) holds pointers it
    // has already moved down or dropped; queries made meanwhile skip them.
    std::size_t staleBegin = 0;
    std::size_t staleEnd = 0;
};

} // namespace platform
