/*
 * Runs one advert at a time as a small state machine and rebuilds its picture as a flat list of
 * draw items on every request. A show call stores the callback and marks the start time as
 * unknown; the first update after it stamps the start, later updates end a rewarded advert, and a
 * press on the close button ends an interstitial. Both endings go through finish, which hands over
 * the callback. Presses and drawing read the time of the last update, so the button drawn and the
 * button that reacts agree. The y axis points up: a card's top is its larger y.
 */
#include "backends/desktop/OverlayAdvertPresenter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

constexpr Color kCard = Color::hex(0xFFF8EC);
constexpr Color kInk = Color::hex(0x33415C);
constexpr Color kSoftInk = Color::hex(0x6B7A99);
constexpr Color kTrack = Color::hex(0xE4E1D8);
/// The card in the 540x960 units the layout is drawn in.
constexpr Vec2 kCardSize{460.f, 600.f};
constexpr float kBandHeight = 96.f;
constexpr float kFooterHeight = 44.f;
/// Seconds the card takes to rise into place.
constexpr float kRiseSeconds = 0.18f;

// The smaller ratio wins, so the card fits whichever way the screen is shaped: 1080x1920 gives 2,
// while 1920x1080 gives 1.125 and a card of 517.5 by 675 pixels.
float unitScale(Vec2 screen) { return std::min(screen.x / 540.f, screen.y / 960.f); }

// The base of the other builders here. Corners run from the low one along x first, then up and
// back, and the bounds repeat the same box.
UiDrawItem rect(UiDrawKind kind, Vec2 lo, Vec2 hi, const Color& color) {
    UiDrawItem item;
    item.kind = kind;
    item.corners = {Vec3(lo.x, lo.y, 0.f), Vec3(hi.x, lo.y, 0.f), Vec3(hi.x, hi.y, 0.f), Vec3(lo.x, hi.y, 0.f)};
    item.bounds = {lo, hi};
    item.color = color;
    return item;
}

UiDrawItem text(std::string_view s, Vec2 lo, Vec2 hi, float size, const Color& color, bool bold = true,
                HorizontalAlign align = HorizontalAlign::Center) {
    UiDrawItem item = rect(UiDrawKind::Text, lo, hi, color);
    item.text = s;
    item.fontSize = size;
    item.bold = bold;
    item.alignment.horizontal = align;
    return item;
}

// A disc is a ring whose innerRadius and fill keep their defaults; the countdown ring sets both.
UiDrawItem disc(Vec2 centre, float radius, const Color& color) {
    return rect(UiDrawKind::Ring, centre - Vec2(radius), centre + Vec2(radius), color);
}

/// An opaque box with round corners: a cross of two rectangles and a disc in each corner.
void roundedBox(std::vector<UiDrawItem>& out, Vec2 lo, Vec2 hi, float radius, const Color& color) {
    // The radius is cut to half the shorter side, or the side strips would get a negative size: a
    // bar 14 high asked for a radius of 40 gets 7, and its ends become half circles.
    const float r = std::max(0.f, std::min({radius, (hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f}));
    // The three rectangles only touch, but each disc reaches under them, so a translucent colour
    // would blend twice there. Callers therefore pass opaque colours.
    out.push_back(rect(UiDrawKind::Quad, {lo.x + r, lo.y}, {hi.x - r, hi.y}, color));
    out.push_back(rect(UiDrawKind::Quad, {lo.x, lo.y + r}, {lo.x + r, hi.y - r}, color));
    out.push_back(rect(UiDrawKind::Quad, {hi.x - r, lo.y + r}, {hi.x, hi.y - r}, color));
    for (Vec2 c :
         {Vec2(lo.x + r, lo.y + r), Vec2(hi.x - r, lo.y + r), Vec2(hi.x - r, hi.y - r), Vec2(lo.x + r, hi.y - r)})
        out.push_back(disc(c, r, color));
}

/// The sprite as large as fits in the square box, at its own aspect ratio.
UiDrawItem picture(const Sprite& sprite, Vec2 centre, float side, const Color& tint) {
    const Vec2 size = sprite.size();
    // The floor of 1 avoids dividing by zero for an empty sprite. A 200x100 sprite in a box of
    // side 80 gets a half size of 40 by 20, so it is drawn 80 by 40.
    const float longest = std::max({size.x, size.y, 1.f});
    const Vec2 half = size / longest * (side * 0.5f);
    UiDrawItem item = rect(UiDrawKind::Quad, centre - half, centre + half, tint);
    item.sprite = &sprite;
    return item;
}

// Gives a at t = 0 and b at t = 1, alpha included; t is not clamped, so callers keep it in that
// range.
Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

void OverlayAdvertPresenter::showInterstitial(const HouseAdvert& content, std::function<void()> onClosed) {
    kind = Kind::Interstitial;
    shown = content;
    // The wrapper drops the watched-to-end flag, so both kinds of advert share one callback type.
    // It is itself never empty, which means onClosed has to be callable.
    done = [closed = std::move(onClosed)](bool) { closed(); };
    shownAt = -1.0;
}

// Leaves the stored content alone, so the card shows what the last interstitial brought.
void OverlayAdvertPresenter::showRewarded(std::function<void(bool)> onFinished) {
    kind = Kind::Rewarded;
    done = std::move(onFinished);
    shownAt = -1.0;
}

void OverlayAdvertPresenter::update(double time) {
    now = time;
    if (kind == Kind::None) return;
    // Time counts from the first update after the show, so a delay between the two takes nothing
    // off the advert.
    if (shownAt < 0.0) shownAt = time;
    // The tiny slack keeps rounding in the subtraction from costing one more frame. finish comes
    // last because its callback may start another advert, whose state must not be touched
    // afterwards.
    if (kind == Kind::Rewarded && time - shownAt + 1e-9 >= static_cast<double>(rewardedSeconds)) finish(true);
}

bool OverlayAdvertPresenter::canClose() const {
    // False until the first update has stamped the start, and it changes only when update moves
    // the clock on.
    return kind == Kind::Interstitial && shownAt >= 0.0 && now - shownAt + 1e-9 >= static_cast<double>(closeDelay);
}

void OverlayAdvertPresenter::finish(bool watchedToEnd) {
    // The state is cleared and the callback moved out before the call, so the callback can show
    // the next advert without having it wiped on return, and cannot be called twice for one
    // advert.
    kind = Kind::None;
    auto callback = std::exchange(done, nullptr);
    if (callback) callback(watchedToEnd);
}

// The card at rest, centred, without the rise. On a 540x960 screen the corners are (40, 180) and
// (500, 780).
void OverlayAdvertPresenter::card(Vec2 screen, Vec2& low, Vec2& high) const {
    const Vec2 half = kCardSize * (unitScale(screen) * 0.5f);
    low = screen * 0.5f - half;
    high = screen * 0.5f + half;
}

// Measured from the resting card, so the target stays put during the rise. On 540x960 the centre
// is (452, 732) and the radius 30.
Vec3 OverlayAdvertPresenter::closeButton(Vec2 screen) const {
    const float s = unitScale(screen);
    Vec2 lo, hi;
    card(screen, lo, hi);
    // On the band, in the card's top-right corner.
    return {hi.x - 48.f * s, hi.y - kBandHeight * 0.5f * s, 30.f * s};
}

bool OverlayAdvertPresenter::pointerPressed(Vec2 pixels, Vec2 screen) {
    if (kind == Kind::None) return false;
    const Vec3 button = closeButton(screen);
    // A little slack around the button: fingers and mice both miss by a few pixels.
    if (canClose() && glm::length(pixels - Vec2(button)) <= button.z * 1.3f) finish(false);
    // Taken even when the press missed the button or came too early, so the game underneath does
    // not react.
    return true;
}

const std::vector<UiDrawItem>& OverlayAdvertPresenter::overlay(Vec2 screen) {
    // The list is reused, so a reference from an earlier call now shows the new content. Items are
    // in drawing order, later ones on top.
    items.clear();
    if (kind == Kind::None) return items;
    const float s = unitScale(screen);
    // Before the first update the card waits at the bottom of its rise with nothing elapsed.
    const float elapsed = shownAt < 0.0 ? 0.f : static_cast<float>(now - shownAt);
    // The lift squares what is left of the rise, so the card slows as it arrives: halfway, after
    // 0.09 s, it is 10 units low rather than 20.
    const float rise = std::clamp(elapsed / kRiseSeconds, 0.f, 1.f);

    items.push_back(rect(UiDrawKind::Quad, {0.f, 0.f}, screen, {0.04f, 0.06f, 0.12f, 0.8f}));
    Vec2 cardLo, cardHi;
    card(screen, cardLo, cardHi);
    // The card rises the last few pixels into place as it appears; the close button does not move.
    const Vec2 lift{0.f, -(1.f - rise) * (1.f - rise) * 40.f * s};
    cardLo += lift;
    cardHi += lift;
    const float corner = 26.f * s;
    roundedBox(items, cardLo, cardHi, corner, kCard);
    // Forced opaque, because roundedBox draws overlapping pieces.
    const Color accent = shown.accent.withAlpha(1.f);
    const Vec2 bandLo{cardLo.x, cardHi.y - kBandHeight * s};
    roundedBox(items, bandLo, cardHi, corner, accent);
    items.push_back(rect(UiDrawKind::Quad, bandLo, {cardHi.x, bandLo.y + corner}, accent)); // square lower corners
    if (!shown.heading.empty())
        items.push_back(text(shown.heading, {cardLo.x + 24.f * s, bandLo.y}, {cardHi.x - 84.f * s, cardHi.y}, 36.f * s,
                             Color::white(), true, HorizontalAlign::Left));

    // The panels share the room between the band and the footer, one row each.
    const std::size_t count = std::min<std::size_t>(shown.panels.size(), 3);
    const float top = bandLo.y - 12.f * s;
    const float bottom = cardLo.y + kFooterHeight * s;
    // At scale 1 the rows share 600 - 96 - 12 - 44 = 448 units, so three panels get about 149
    // each. With no panels the division is skipped.
    const float rowHeight = count ? (top - bottom) / static_cast<float>(count) : 0.f;
    const Color backdrop = mix(accent, kCard, 0.84f);
    for (std::size_t i = 0; i < count; ++i) {
        const HouseAdvert::Panel& panel = shown.panels[i];
        const float rowTop = top - rowHeight * static_cast<float>(i);
        const float rowMid = rowTop - rowHeight * 0.5f;
        if (i > 0)
            items.push_back(rect(UiDrawKind::Quad, {cardLo.x + 24.f * s, rowTop - 1.f * s},
                                 {cardHi.x - 24.f * s, rowTop + 1.f * s}, kTrack));
        // The picture follows the row height up to 168 units: three panels give about 125, one
        // panel reaches the limit.
        const float side = std::min(rowHeight - 24.f * s, 168.f * s);
        const Vec2 centre{cardLo.x + 24.f * s + side * 0.5f, rowMid};
        items.push_back(disc(centre, side * 0.5f, backdrop));
        if (panel.picture && panel.picture->texture())
            items.push_back(picture(*panel.picture, centre, side * 0.86f, panel.tint));

        // The texts, top to bottom, left-aligned beside the picture.
        const float x0 = centre.x + side * 0.5f + 18.f * s, x1 = cardHi.x - 22.f * s;
        float y = rowMid + 84.f * s;
        // Moves y down even when the text is empty, so the remaining lines and the bar keep their
        // places in panels that lack one.
        auto line = [&](const std::string& what, float height, float size, const Color& colour, bool bold) {
            if (!what.empty())
                items.push_back(text(what, {x0, y - height}, {x1, y}, size, colour, bold, HorizontalAlign::Left));
            y -= height;
        };
        line(panel.kicker, 26.f * s, 20.f * s, mix(accent, kInk, 0.25f), true);
        line(panel.caption, 76.f * s, 30.f * s, kInk, true);
        line(panel.detail, 32.f * s, 20.f * s, kSoftInk, false);
        // A negative progress means no bar at all; 0 still draws the empty track.
        if (panel.progress >= 0.f) {
            const float h = 14.f * s, r = h * 0.5f;
            const Vec2 lo{x0, y - 8.f * s - h}, hi{x1, y - 8.f * s};
            roundedBox(items, lo, hi, r, kTrack);
            const float full = std::clamp(panel.progress, 0.f, 1.f);
            // The fill is at least as wide as it is high, or its round ends would shrink: at 1 %
            // it is still a full dot of 14 units.
            if (full > 0.f) roundedBox(items, lo, {lo.x + std::max(h, (hi.x - lo.x) * full), hi.y}, r, accent);
        }
    }
    if (!shown.footer.empty())
        items.push_back(text(shown.footer, {cardLo.x, cardLo.y + 10.f * s}, {cardHi.x, cardLo.y + 38.f * s}, 17.f * s,
                             kSoftInk, false));

    const Vec3 button = closeButton(screen);
    const Vec2 bc{button.x, button.y};
    const Vec2 br{button.z, button.z};
    if (kind == Kind::Rewarded) {
        const float left = std::max(0.f, rewardedSeconds - elapsed);
        // Rounded up, so 2.2 seconds left reads 3 and 0 appears only at the end. The string is a
        // member so that it outlives this call along with the returned items.
        countdown = std::to_string(static_cast<int>(std::ceil(left)));
        items.push_back(disc(bc, button.z, kInk.withAlpha(0.35f)));
        UiDrawItem ring = rect(UiDrawKind::Ring, bc - br, bc + br, Color::white());
        ring.innerRadius = 0.72f;
        // The floor on the divisor keeps a duration of 0 from dividing by zero.
        ring.fill = std::clamp(elapsed / std::max(rewardedSeconds, 1e-3f), 0.f, 1.f);
        items.push_back(ring);
        items.push_back(text(countdown, bc - br, bc + br, 30.f * s, Color::white()));
    } else if (canClose()) {
        items.push_back(disc(bc, button.z, kInk.withAlpha(0.85f)));
        items.push_back(text("\u00D7", bc - br, bc + br, 44.f * s, Color::white()));
    } else {
        // Until the button is offered, a ring in its place fills up over closeDelay: 0.4 s of 0.8
        // s shows half.
        UiDrawItem ring = rect(UiDrawKind::Ring, bc - br, bc + br, Color::white().withAlpha(0.7f));
        ring.innerRadius = 0.78f;
        ring.fill = std::clamp(elapsed / std::max(closeDelay, 1e-3f), 0.f, 1.f);
        items.push_back(ring);
    }
    return items;
}

} // namespace platform
