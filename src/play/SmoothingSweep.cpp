#include "play/SmoothingSweep.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/paint/PaintableTexture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/TweenManager.h"

namespace game {

namespace {
// Smoothstep: maps 0 to 0 and 1 to 1 with no slope at either end; t = 0.25 gives 0.0625 × 2.5 =
// 0.156.
float easeInOut(float t) { return t * t * (3.f - 2.f * t); }
} // namespace

void SmoothingSweep::sweep(platform::PaintableTexture& garment, bool slideAway) {
    if (target) finish();
    target = &garment;
    slide = slideAway && standIn;
    elapsed = 0.f;
    // Starting with a full interval lets the first update() puff without waiting.
    sinceLastPuff = puffSeconds;
    rowsDone = 0;
    if (slideAway && !standIn) {
        finish();
        return;
    }
    if (slide) {
        // The stand-in takes the garment's place, look and pose for the sweep and the slide.
        platform::Transform& from = garment.object().transform();
        platform::Transform& to = standIn->object().transform();
        engine().tweens().killById(this);
        sliding = false;
        if (auto* look = garment.object().getComponent<platform::MeshRenderer>()) {
            standIn->setMesh(look->mesh());
            standIn->setSharedMaterial(look->drawnMaterial());
        }
        to.setPosition(from.position());
        to.setRotation(from.rotation());
        to.setLocalScale(from.localScale());
        standIn->object().setActive(true);
    }
}

void SmoothingSweep::update() {
    if (!target) return;
    const float dt = engine().time().deltaTime();
    elapsed += dt;
    // The floor avoids a division by zero when `seconds` is 0.
    const float share = std::clamp(elapsed / std::max(seconds, 1e-3f), 0.f, 1.f);
    paintUpTo(easeInOut(share));
    sinceLastPuff += dt;
    if (sinceLastPuff >= puffSeconds && share < 1.f) {
        sinceLastPuff = 0.f;
        puff(easeInOut(share));
    }
    if (share >= 1.f) finish();
}

void SmoothingSweep::paintUpTo(float share) {
    platform::PaintMask& mask = target->mask();
    // Rounds up to whole rows: a share of 0.156 on 100 rows asks for 16. `rowsDone` persists
    // between frames, so each row is stamped once per sweep.
    const int rows = std::min(mask.height(), static_cast<int>(std::ceil(share * static_cast<float>(mask.height()))));
    const float width = static_cast<float>(mask.width());
    for (; rowsDone < rows; ++rowsDone) {
        const float y = static_cast<float>(rowsDone) + 0.5f;
        mask.stampCapsule({-1.f, y}, {width + 1.f, y}, 0.75f);
    }
    // The garment may already be put away (no update of its own): bring its texture along here.
    target->syncTexture();
}

void SmoothingSweep::puff(float share) {
    if (!steam) return;
    const platform::Vec2 lo = target->uvAreaMin(), hi = target->uvAreaMax();
    const platform::Transform& at = slide ? standIn->object().transform() : target->object().transform();
    const float z = lo.y + (hi.y - lo.y) * share;
    platform::Transform& emitter = steam->object().transform();
    for (int i = 0; i < puffsAcross; ++i) {
        // Points sit at the middle of equal strips: three of them fall at 1/6, 1/2 and 5/6 of the
        // width.
        const float across = (static_cast<float>(i) + 0.5f) / static_cast<float>(std::max(puffsAcross, 1));
        emitter.setPosition(at.transformPoint({lo.x + (hi.x - lo.x) * across, 0.f, z}));
        steam->emit(puffParticles);
    }
}

void SmoothingSweep::finish() {
    if (!target) return;
    platform::PaintMask& mask = target->mask();
    // Whatever a row stamp left between the rows: one disc over the whole mask.
    const platform::Vec2 size{static_cast<float>(mask.width()), static_cast<float>(mask.height())};
    // The radius is half the diagonal plus one, so the corners are covered: 251 for a 300 by 400
    // mask.
    mask.stampDisc(size * 0.5f, std::hypot(size.x, size.y) * 0.5f + 1.f);
    target->syncTexture();
    target = nullptr;
    if (!slide) return;
    slide = false;
    sliding = true;
    platform::Transform& tf = standIn->object().transform();
    engine()
        .tweens()
        .moveLocalZ(tf, tf.localPosition().z + slideDistance, slideSeconds)
        .setEase(platform::Ease::InCubic)
        .setId(this)
        .onComplete(*this, [this] {
            sliding = false;
            standIn->object().setActive(false);
        });
}

} // namespace game
