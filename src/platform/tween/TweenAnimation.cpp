/*
 * Drives one tween on the component's own transform from its fields and keeps only a handle to it.
 * Enabling or a call to play or restart looks the handle up first and builds a tween only when
 * none is alive, so the component never holds two. Disabling pauses a playing tween and notes that
 * in resumeOnEnable, which the next enable uses up; explicit calls clear the note so that the
 * latest command wins.
 */
#include "platform/tween/TweenAnimation.h"

#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/tween/TweenManager.h"

namespace platform {

Tween* TweenAnimation::current() const { return engine().tweens().get(handle); }

// Call only when current() is null: this overwrites the handle, and an earlier live tween would go
// on writing to the transform.
Tween& TweenAnimation::make() {
    TweenManager& tweens = engine().tweens();
    Transform& tf = transform();
    // Every Kind needs a case below, because the pointer is dereferenced right after the switch.
    Tween* made = nullptr;
    switch (kind) {
    case Kind::Move: made = &tweens.move(tf, endValue, duration); break;
    case Kind::LocalMove: made = &tweens.moveLocal(tf, endValue, duration); break;
    case Kind::Rotate: made = &tweens.rotate(tf, endValue, duration); break;
    case Kind::LocalRotate: made = &tweens.rotateLocal(tf, endValue, duration); break;
    case Kind::RotateBy: made = &tweens.rotateBy(tf, endValue, duration); break;
    case Kind::Scale: made = &tweens.scale(tf, endValue, duration); break;
    case Kind::Jump: made = &tweens.jump(tf, endValue, jumpHeight, jumpCount, duration); break;
    case Kind::LocalJump: made = &tweens.jumpLocal(tf, endValue, jumpHeight, jumpCount, duration); break;
    case Kind::PunchPosition: made = &tweens.punchPosition(tf, endValue, duration, vibrato, elasticity); break;
    case Kind::PunchRotation: made = &tweens.punchRotation(tf, endValue, duration, vibrato, elasticity); break;
    case Kind::PunchScale: made = &tweens.punchScale(tf, endValue, duration, vibrato, elasticity); break;
    case Kind::ShakePosition:
        made = &tweens.shakePosition(tf, duration, endValue, vibrato, randomness, snapping, fadeOut);
        break;
    case Kind::ShakeRotation: made = &tweens.shakeRotation(tf, duration, endValue, vibrato, randomness, fadeOut); break;
    case Kind::ShakeScale: made = &tweens.shakeScale(tf, duration, endValue, vibrato, randomness, fadeOut); break;
    }
    Tween& t = *made;
    // Rotations by an amount, punches and shakes are offsets already.
    const bool offsetKind = kind == Kind::RotateBy || kind >= Kind::PunchPosition;
    // The >= test relies on enum order: punches and shakes must stay last in Kind.
    if (relative && !offsetKind) t.setRelative();
    // With auto-kill off, a completed tween still resolves through the handle, so restart can
    // replay it.
    t.setEase(ease).setLoops(loops, loopType).setDelay(delay).setAutoKill(false).setId(this);
    handle = t.handle();
    return t;
}

void TweenAnimation::play() {
    resumeOnEnable = false;
    if (Tween* t = current()) {
        t->play();
        return;
    }
    make();
}

void TweenAnimation::pause() {
    // Clearing the flag matters while disabled: a tween paused then stays paused at the next
    // enable.
    resumeOnEnable = false;
    if (Tween* t = current()) t->pause();
}

void TweenAnimation::restart() {
    resumeOnEnable = false;
    if (Tween* t = current())
        t->restart();
    else
        make();
}

void TweenAnimation::rewind() {
    resumeOnEnable = false;
    if (Tween* t = current()) t->rewind();
}

bool TweenAnimation::isPlaying() const {
    const Tween* t = current();
    return t && t->isPlaying();
}

void TweenAnimation::onEnable() {
    if (Tween* t = current()) {
        if (resumeOnEnable) t->play();
        resumeOnEnable = false;
        return;
    }
    // Reached only without a live tween, so re-enabling never starts over one that was paused or
    // has completed.
    if (autoplay) make();
}

void TweenAnimation::onDisable() {
    // An inactive object must not move; it picks up where it was when enabled again.
    Tween* t = current();
    // True during the start delay as well; false for a paused or completed tween, which enabling
    // then leaves alone.
    resumeOnEnable = t && t->isPlaying();
    if (resumeOnEnable) t->pause();
}

void TweenAnimation::onDestroy() {
    if (Tween* t = current()) t->kill();
    handle = {};
}

} // namespace platform
