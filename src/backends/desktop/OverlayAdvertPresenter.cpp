#include "backends/desktop/OverlayAdvertPresenter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

UiDrawItem rect(UiDrawKind kind, Vec2 lo, Vec2 hi, const Color& color) {
    UiDrawItem item;
    item.kind = kind;
    item.corners = {Vec3(lo.x, lo.y, 0.f), Vec3(hi.x, lo.y, 0.f), Vec3(hi.x, hi.y, 0.f), Vec3(lo.x, hi.y, 0.f)};
    item.bounds = {lo, hi};
    item.color = color;
    return item;
}

UiDrawItem text(std::string_view s, Vec2 lo, Vec2 hi, float size, const Color& color) {
    UiDrawItem item = rect(UiDrawKind::Text, lo, hi, color);
    item.text = s;
    item.fontSize = size;
    item.bold = true;
    return item;
}

} // namespace

void OverlayAdvertPresenter::showInterstitial(std::function<void()> onClosed) {
    kind = Kind::Interstitial;
    done = [closed = std::move(onClosed)](bool) { closed(); };
    shownAt = -1.0;
}

void OverlayAdvertPresenter::showRewarded(std::function<void(bool)> onFinished) {
    kind = Kind::Rewarded;
    done = std::move(onFinished);
    shownAt = -1.0;
}

void OverlayAdvertPresenter::update(double time) {
    now = time;
    if (kind == Kind::None) return;
    if (shownAt < 0.0) shownAt = time;
    if (kind == Kind::Rewarded && time - shownAt + 1e-9 >= static_cast<double>(rewardedSeconds)) finish(true);
}

bool OverlayAdvertPresenter::canClose() const {
    return kind == Kind::Interstitial && shownAt >= 0.0 && now - shownAt + 1e-9 >= static_cast<double>(closeDelay);
}

void OverlayAdvertPresenter::finish(bool watchedToEnd) {
    kind = Kind::None;
    auto callback = std::exchange(done, nullptr);
    if (callback) callback(watchedToEnd);
}

Vec3 OverlayAdvertPresenter::closeButton(Vec2 screen) const {
    const float s = std::min(screen.x / 540.f, screen.y / 960.f);
    return {screen.x * 0.92f - 34.f * s, screen.y * 0.8f - 34.f * s, 30.f * s};
}

bool OverlayAdvertPresenter::pointerPressed(Vec2 pixels, Vec2 screen) {
    if (kind == Kind::None) return false;
    const Vec3 button = closeButton(screen);
    // A little slack around the button: fingers and mice both miss by a few pixels.
    if (canClose() && glm::length(pixels - Vec2(button)) <= button.z * 1.3f) finish(false);
    return true;
}

const std::vector<UiDrawItem>& OverlayAdvertPresenter::overlay(Vec2 screen) {
    items.clear();
    if (kind == Kind::None) return items;
    const float s = std::min(screen.x / 540.f, screen.y / 960.f);
    const Vec2 cardLo{screen.x * 0.08f, screen.y * 0.2f}, cardHi{screen.x * 0.92f, screen.y * 0.8f};
    const float elapsed = shownAt < 0.0 ? 0.f : static_cast<float>(now - shownAt);

    items.push_back(rect(UiDrawKind::Quad, {0.f, 0.f}, screen, {0.04f, 0.06f, 0.12f, 0.8f}));
    items.push_back(rect(UiDrawKind::Quad, cardLo, cardHi, Color::hex(0xFFF8EC)));
    const Vec2 bandLo{cardLo.x, cardHi.y - (cardHi.y - cardLo.y) * 0.45f};
    items.push_back(rect(UiDrawKind::Quad, bandLo, cardHi, Color::hex(0x5AC8FA)));
    // A big soft "shirt" disc in the band: the house advert's picture.
    const Vec2 centre{(cardLo.x + cardHi.x) * 0.5f, (bandLo.y + cardHi.y) * 0.5f};
    const float r = 80.f * s;
    items.push_back(rect(UiDrawKind::Ring, centre - Vec2(r), centre + Vec2(r), Color::hex(0xFFFFFF, 0.9f)));
    items.push_back(text("\u2605", centre - Vec2(r), centre + Vec2(r), 110.f * s, Color::hex(0xFFCC00)));
    items.push_back(text("AD", {cardLo.x + 12.f * s, cardHi.y - 44.f * s}, {cardLo.x + 70.f * s, cardHi.y - 8.f * s},
                         26.f * s, Color::hex(0xFFFFFF)));
    items.push_back(text("Wrinkle-Free Deluxe", {cardLo.x, bandLo.y - 110.f * s}, {cardHi.x, bandLo.y - 30.f * s},
                         44.f * s, Color::hex(0x33415C)));
    items.push_back(text("Every shirt. Perfectly pressed.", {cardLo.x, bandLo.y - 170.f * s},
                         {cardHi.x, bandLo.y - 110.f * s}, 28.f * s, Color::hex(0x6B7A99)));
    const Vec2 ctaLo{cardLo.x + 60.f * s, cardLo.y + 40.f * s}, ctaHi{cardHi.x - 60.f * s, cardLo.y + 120.f * s};
    items.push_back(rect(UiDrawKind::Quad, ctaLo, ctaHi, Color::hex(0x4CD964)));
    items.push_back(text("PLAY NOW", ctaLo, ctaHi, 40.f * s, Color::white()));

    const Vec3 button = closeButton(screen);
    const Vec2 bc{button.x, button.y};
    const Vec2 br{button.z, button.z};
    if (kind == Kind::Rewarded) {
        const float left = std::max(0.f, rewardedSeconds - elapsed);
        countdown = std::to_string(static_cast<int>(std::ceil(left)));
        UiDrawItem ring = rect(UiDrawKind::Ring, bc - br, bc + br, Color::hex(0x33415C));
        ring.innerRadius = 0.72f;
        ring.fill = std::clamp(elapsed / std::max(rewardedSeconds, 1e-3f), 0.f, 1.f);
        items.push_back(ring);
        items.push_back(text(countdown, bc - br, bc + br, 30.f * s, Color::hex(0x33415C)));
    } else if (canClose()) {
        items.push_back(rect(UiDrawKind::Ring, bc - br, bc + br, Color::hex(0x33415C, 0.85f)));
        items.push_back(text("\u00D7", bc - br, bc + br, 44.f * s, Color::white()));
    } else {
        UiDrawItem ring = rect(UiDrawKind::Ring, bc - br, bc + br, Color::hex(0x33415C, 0.5f));
        ring.innerRadius = 0.78f;
        ring.fill = std::clamp(elapsed / std::max(closeDelay, 1e-3f), 0.f, 1.f);
        items.push_back(ring);
    }
    return items;
}

} // namespace platform
