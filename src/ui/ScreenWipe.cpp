#include "ui/ScreenWipe.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace game {

using platform::Ease;

void ScreenWipe::awake() {
    if (!sheet) return;
    Carry& carry = engine().instances().state<Carry>();
    if (!carry.covered) {
        sheet->object().setActive(false);
        return;
    }
    // The last scene went under a cover: this one starts under the same cloth, its back edge
    // just off the left of the screen, so the first frame drawn shows nothing of the reload.
    carry.covered = false;
    revealing = true;
    setColor(carry.color);
    if (rider) rider->setActive(false);
    place(sheetWidth - halfScreen() - edgeReach);
    sheet->object().setActive(true);
}

void ScreenWipe::start() {
    if (!revealing || !sheet) return;
    engine()
        .tweens()
        .moveLocalX(*sheet, sheetWidth + halfScreen() + edgeReach, revealSeconds)
        .setEase(Ease::InOutSine)
        .onComplete(*this, [this] {
            revealing = false;
            if (!closing) sheet->object().setActive(false);
        });
}

void ScreenWipe::close(float delay) {
    if (closing || !sheet) return;
    closing = true;
    // Remembered from the start: a load that comes while the sheet is still moving finds the
    // screen covered all the same.
    Carry& carry = engine().instances().state<Carry>();
    carry.covered = true;
    carry.color = color;
    if (delay > 0.f)
        invoke(&ScreenWipe::beginClose, delay);
    else
        beginClose();
}

void ScreenWipe::beginClose() {
    platform::TweenManager& tweens = engine().tweens();
    tweens.kill(&sheet->object());
    revealing = false;
    setColor(color);
    if (rider) rider->setActive(true);
    place(-halfScreen() - edgeReach);
    sheet->object().setActive(true);
    tweens.moveLocalX(*sheet, halfScreen() + edgeReach, closeSeconds).setEase(Ease::InOutSine);
}

bool ScreenWipe::isShowing() const { return sheet && sheet->object().activeInHierarchy(); }

void ScreenWipe::place(float x) {
    platform::Vec3 p = sheet->localPosition();
    p.x = x;
    sheet->setLocalPosition(p);
}

void ScreenWipe::setColor(const platform::Color& c) {
    for (platform::Graphic* g : tinted)
        if (g) g->color = c;
}

float ScreenWipe::halfScreen() const {
    // A canvas that has not been posed yet still knows its reference size.
    const float width = canvas ? canvas->rectSize().x : 1080.f;
    return std::max(width, 1.f) * 0.5f;
}

} // namespace game
