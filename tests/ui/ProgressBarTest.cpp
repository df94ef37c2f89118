// Progress values, the eased display and what a bar draws.
#include <cmath>
#include <limits>

#include "UiFixture.h"

namespace uitest {
namespace {

// Sets values on a progress bar and checks what it stores, what it shows while easing and what it
// adds to the draw list. Each test gets its own engine and a new bar at the canvas centre, built
// once the base fixture's scene exists. Easing moves only when the runtime steps, while draw lists
// are rebuilt by hand after a change.
struct ProgressBarTest : UiFixture {
    ProgressBar& bar = widget<ProgressBar>(canvas(), "bar", {0, 0}, {400, 40});
};

// NaN fails every comparison, so a plain min/max clamp can let it through; here it must come out
// as 0. The comparison is exact, so 0.37f has to come back unrounded.
TEST_F(ProgressBarTest, ValueIsClampedAndExactlyWhatWasSet) {
    const struct {
        float in, out;
    } cases[] = {{1.3f, 1.f},
                 {-0.2f, 0.f},
                 {0.37f, 0.37f},
                 {1.f, 1.f},
                 {0.f, 0.f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.f},
                 {std::numeric_limits<float>::infinity(), 1.f}};
    bar.easeRate = 3.f; // the display may lag; value() never does
    for (const auto& c : cases) {
        bar.setValue(c.in);
        EXPECT_EQ(bar.value(), c.out) << c.in;
    }
}

TEST_F(ProgressBarTest, DisplayEasesTowardTheValueOrSnapsWhenTheRateIsZero) {
    bar.setValue(0.6f);
    EXPECT_EQ(bar.displayValue(), 0.6f) << "rate 0 snaps";

    bar.easeRate = 4.f;
    bar.setValue(1.f);
    EXPECT_EQ(bar.displayValue(), 0.6f);
    float last = bar.displayValue();
    for (int i = 0; i < 15; ++i) { // 0.25 s at 60 fps
        rt.step();
        EXPECT_GT(bar.displayValue(), last);
        EXPECT_LE(bar.displayValue(), 1.f);
        last = bar.displayValue();
    }
    // Rate times time is 4 x 0.25 = 1, so the gap of 0.4 shrinks to 0.4 / e, about 0.147, and the
    // display reads about 0.853.
    EXPECT_NEAR(bar.displayValue(), 1.f - 0.4f * std::exp(-1.f), 1e-3f);
    EXPECT_EQ(bar.value(), 1.f);
    // Pure easing would still be about 9e-7 short by now, which a float can tell from 1, so the
    // bar has to finish by landing on the value.
    rt.runFor(3.f);
    EXPECT_EQ(bar.displayValue(), 1.f) << "arrives exactly, not just close";

    // The rate is still 4, yet the display must follow within setValue, without a step.
    bar.forceUpdate = true;
    bar.setValue(0.2f);
    EXPECT_EQ(bar.displayValue(), 0.2f);
}

TEST_F(ProgressBarTest, DrawsBackgroundAndTheDisplayedFill) {
    bar.backgroundColor = Color::black();
    bar.barColor = Color::hex(0x00FF00);
    bar.setValue(0.25f);
    rt.step();
    UiDrawList list;
    list.build(engine.events());
    auto items = list.itemsOf(bar);
    ASSERT_EQ(items.size(), 2u);
    // 400 x 40 reference units at half a pixel each, centred on (270, 480).
    EXPECT_EQ(items[0]->bounds.min, Vec2(170, 470));
    EXPECT_EQ(items[0]->bounds.max, Vec2(370, 490));
    EXPECT_EQ(items[0]->color, Color::black());
    EXPECT_EQ(items[1]->bounds.min, Vec2(170, 470));
    // A quarter of the 200 pixel width is 50, so the fill ends at x = 170 + 50 = 220.
    EXPECT_EQ(items[1]->bounds.max, Vec2(220, 490));
    EXPECT_EQ(items[1]->color, bar.barColor);

    bar.style = ProgressBar::Style::Circular;
    bar.setAlpha(0.5f);
    list.build(engine.events());
    items = list.itemsOf(bar);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->kind, UiDrawKind::Ring);
    EXPECT_EQ(items[0]->fill, 1.f);
    EXPECT_EQ(items[1]->fill, 0.25f);
    EXPECT_EQ(items[1]->color.a, 0.5f);

    bar.setValue(0.f);
    list.build(engine.events());
    EXPECT_EQ(list.itemsOf(bar).size(), 1u) << "an empty bar draws no fill";
}

} // namespace
} // namespace uitest
