// UIManager's title screen, heads-up display, theme, flashes, praise and star gauge, driven
// through a loaded scene the way GameManager drives them.

#include <functional>
#include <map>
#include <optional>

#include "HudFixture.h"
#include "platform/render/Material.h"
#include "play/PointerListener.h"

namespace uigame {
namespace {

// Loads the scene into a simulated world, calls UIManager methods directly, moves simulated time
// on and reads the resulting scene objects. Stored values have to be written before loadAndSetUp,
// since the title texts pick them up by then. Table-driven tests build a new HudWorld for each
// row, so stores, colours and running animations do not carry over. Checks made right after a call
// see the starting pose, before a frame has passed; those after runFor see later states. The
// runFor times add up, so changing one shifts the checks after it.
TEST(HudTitle, TextsComeFromTheStoreOncePerScene) {
    struct Case {
        const char* name;
        std::optional<int> level;
        std::optional<int> best;
        std::optional<float> share;
        const char* levelTitle;
        const char* bestTitle;
        const char* current;
        const char* next;
        const char* line;
    };
    // Keys missing from the store read as level 1, best 0 and a share of 99.9. The share is shown
    // with one decimal even when that is zero: 5.04 gives 5.0, 0.456 gives 0.5 and 10 gives 10.0.
    // The next level is the stored one plus one, so 120 shows 121.
    const Case cases[] = {
        {"fresh install", {}, {}, {}, "Level 1", "Best: 0", "1", "2", "99.9% Of Players Completed This Level"},
        {"one decimal", 7, 42, 5.04f, "Level 7", "Best: 42", "7", "8", "5.0% Of Players Completed This Level"},
        {"rounds", 120, 3, 0.456f, "Level 120", "Best: 3", "120", "121", "0.5% Of Players Completed This Level"},
        {"ten", 2, 0, 10.f, "Level 2", "Best: 0", "2", "3", "10.0% Of Players Completed This Level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudWorld w;
        Store& store = w.engine.store();
        if (c.level) store.setInt("currentLevel", *c.level);
        if (c.best) store.setInt("currentHighScore", *c.best);
        if (c.share) store.setFloat("percentage", *c.share);
        w.loadAndSetUp();
        EXPECT_EQ(w.h.levelTitle->string, c.levelTitle);
        EXPECT_EQ(w.h.bestTitle->string, c.bestTitle);
        EXPECT_EQ(w.h.currentLevel->string, c.current);
        EXPECT_EQ(w.h.nextLevel->string, c.next);
        EXPECT_EQ(w.h.percentLine->string, c.line);
        EXPECT_FALSE(w.h.progressGroup->activeSelf());

        // A share lowered during the scene shows only after the next load.
        store.setFloat("percentage", 1.25f);
        w.rt.step();
        EXPECT_EQ(w.h.percentLine->string, c.line);
    }
}

TEST(HudTitle, ThemeColoursAndCapturedEditorLooks) {
    struct Case {
        int theme;
        int entry; // the list entry the theme index lands on
    };
    // Indexes past the lists (a save from a build with more themes) wrap instead of reading past the end.
    const Case cases[] = {{0, 0}, {1, 1}, {3, 1}, {-2, 0}};
    // The expected entries fit lists of two: index 3 leaves 1 after division by 2, and -2 leaves
    // 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme);
        HudWorld w;
        w.loadAndSetUp(c.theme);
        const game::UIManager& ui = *w.h.ui;
        const Color& theme = themeUiColors[static_cast<std::size_t>(c.entry)];
        expectColor(w.h.praise->color, theme);
        expectColor(w.h.finger->color, themeFingerColors[static_cast<std::size_t>(c.entry)]);
        // The top flash mixes two sources: red, green and blue from the theme, alpha from the
        // editor colour. The wall flash on the next line keeps its editor colour whole.
        expectColor(ui.initialTopFlashColor, theme.withAlpha(topFlashEditorColor.a));
        expectColor(ui.initialFlashColor, flashEditorColor);
        expectColor(ui.initialTextColor, scoreEditorColor);
        expectVec(ui.initialTextScale, {2, 2, 1});
        expectVec(ui.initialPositiveMessagePosition, w.h.praise->transform().position());
        expectVec(ui.initialLocalScalePossitiveMessage, {1.5f, 1.5f, 1});
    }
}

TEST_F(HudFixture, WakingAndStartingSetTheSceneUp) {
    game::PointerListener::_pressed(engine) = true; // a press the old scene never saw released
    loadMain();
    EXPECT_FALSE(game::PointerListener::_pressed(engine));
    EXPECT_FALSE(h.gauge->object().activeSelf());
    EXPECT_TRUE(h.settingsBTN->activeSelf());
    expectVec(h.ui->initialStarScale, {0.8f, 0.8f, 1});
    EXPECT_FALSE(h.ui->canUseProgressbar);
    ASSERT_EQ(h.ui->possibleCongratsMessages.size(), 22u);
    EXPECT_EQ(h.ui->possibleCongratsMessages.front(), "Awesome!");
    EXPECT_EQ(h.ui->possibleCongratsMessages[2], "Amazing!");
    EXPECT_EQ(h.ui->possibleCongratsMessages[18], "Amazing");
    EXPECT_EQ(h.ui->possibleCongratsMessages.back(), "Extra");
}

TEST_F(HudFixture, TitleFadeRevealsTheHudWhenTheFirstImageFadeEnds) {
    loadAndSetUp();
    // Taken before the fade, which displaces the group: once revealed it starts above this point
    // and slides down to it.
    const Vec3 home = h.progressGroup->transform().position();
    const double began = rt.simulatedSeconds();
    h.ui->TitleScreenFade();

    rt.runFor(0.5f);
    EXPECT_GT(h.titleImage0->alpha(), 0.f);
    EXPECT_LT(h.titleImage0->alpha(), 0.9f);
    EXPECT_LT(h.levelTitle->alpha(), 1.f);
    EXPECT_LT(h.logo->material().color().a, 1.f);
    EXPECT_FALSE(h.progressGroup->activeSelf());
    EXPECT_FALSE(h.score->object().activeSelf());

    // Stops on the frame where the group appears, so the checks below see the start of the reveal:
    // the score still nearly transparent and the group over 40 units above home. A fixed runFor
    // could overshoot that moment.
    ASSERT_TRUE(rt.runUntil([&] { return h.progressGroup->activeSelf(); }, 2.f));
    EXPECT_NEAR(rt.simulatedSeconds() - began, 1.0, 0.05);
    for (Component* title : std::initializer_list<Component*>{h.titleImage0, h.titleImage1, h.levelTitle, h.bestTitle})
        EXPECT_FALSE(title->object().activeSelf()) << title->object().name();
    EXPECT_FALSE(h.logo->object().activeSelf()); // even though its spin may run on for up to a second
    EXPECT_TRUE(h.score->object().activeSelf());
    EXPECT_LT(h.score->alpha(), 0.1f);
    EXPECT_GT(h.progressGroup->transform().position().y, home.y + 40.f);

    rt.runFor(1.05f);
    expectVec(h.progressGroup->transform().position(), home);
    expectColor(h.score->color, scoreEditorColor.withAlpha(1.f));
}

TEST(HudTitle, LogoTurnsHalfATurnAboutXOrY) {
    std::map<char, int> axes;
    // The axis differs with the seed and one run shows just one of the two, so twelve seeds are
    // tried and the counts at the end require both axes to turn up.
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        HudWorld w(seed);
        w.loadAndSetUp();
        const Quat start = w.h.logo->transform().rotation();
        w.h.ui->TitleScreenFade();
        // Past the latest end of the spin: the reveal comes at about 1 s and the spin may last up
        // to 1 s more.
        w.rt.runFor(2.1f);
        // Leaves just the turn made since start. A half turn has w = cos 90° = 0 and an axis
        // component of sin 90° = 1 or, for the negated quaternion, -1, which is why the checks
        // below take absolute values.
        const Quat turn = glm::inverse(start) * w.h.logo->transform().rotation();
        EXPECT_NEAR(turn.w, 0.f, 1e-3f) << seed;
        const bool aboutX = std::abs(std::abs(turn.x) - 1.f) < 1e-3f;
        const bool aboutY = std::abs(std::abs(turn.y) - 1.f) < 1e-3f;
        EXPECT_TRUE(aboutX || aboutY) << seed;
        ++axes[aboutX ? 'x' : 'y'];
    }
    EXPECT_GT(axes['x'], 0);
    EXPECT_GT(axes['y'], 0);
}

TEST(HudFlash, ASecondFlashCutsTheFirstShortAndStartsAgain) {
    struct Case {
        const char* name;
        std::function<void(game::UIManager&)> flash;
        std::function<Image*(Hud&)> image;
        Color captured;
    };
    const Case cases[] = {
        {"wall", [](game::UIManager& ui) { ui.doWallHitFlash(); }, [](Hud& h) { return h.flash; }, flashEditorColor},
        {"top", [](game::UIManager& ui) { ui.doTopWallHitFlash(); }, [](Hud& h) { return h.topFlash; },
         themeUiColors[1].withAlpha(topFlashEditorColor.a)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudWorld w;
        w.loadAndSetUp(1);
        Image& image = *c.image(w.h);
        c.flash(*w.h.ui);
        EXPECT_NEAR(image.alpha(), 0.15f, 1e-4f);
        w.rt.runFor(0.3f);
        const float midway = image.alpha();
        EXPECT_GT(midway, 0.3f);

        image.color = Color{1, 0, 0, 1}; // someone else tinted it meanwhile
        c.flash(*w.h.ui);
        // Restarts from the colour captured at set-up. Taking the image's current colour instead
        // would leave it red from here on.
        expectColor(image.color, c.captured.withAlpha(0.15f));
        w.rt.step();
        // Had the first fade survived, it would go on from midway and lift the alpha above it; a
        // lower value shows that the restart replaced it.
        EXPECT_LT(image.alpha(), midway);
        w.rt.runFor(0.5f); // 0.8 s after the first: its fade would be over
        EXPECT_LT(image.alpha(), c.captured.a - 0.005f);
        w.rt.runFor(0.25f);
        expectColor(image.color, c.captured);
    }
}

TEST_F(HudFixture, PraisePopsUpAndVanishesAtTheEnd) {
    loadAndSetUp(1);
    const Vec3 home = h.ui->initialPositiveMessagePosition;
    Transform& tf = h.praise->transform();
    // Left shrunk, moved and faded by an earlier pop-up or by the game.
    h.praise->object().setActive(false);
    tf.setPosition(home + Vec3(30, -80, 0));
    tf.setLocalScale(Vec3(0.f));
    h.ui->doPositiveMessagePopUp();

    EXPECT_TRUE(h.praise->object().activeSelf());
    const auto& words = h.ui->possibleCongratsMessages;
    EXPECT_NE(std::find(words.begin(), words.end(), h.praise->string), words.end());
    expectColor(h.praise->color, Color::white());
    EXPECT_NEAR(tf.localScale().x, 0.f, 1e-4f);
    // The pop-up starts one unit below home and not below the displaced position, so repeated
    // pop-ups do not wander off.
    EXPECT_NEAR(tf.position().y, home.y - 1.f, 1e-3f);
    EXPECT_EQ(successHaptics(), 1);

    rt.runFor(0.85f);
    expectVec(tf.localScale(), {1.5f, 1.5f, 1});
    expectVec(tf.position(), home);
    // The absolute value treats a quaternion and its negative as equal. Above 0.9999 means within
    // about 1.6 degrees, as the dot product is the cosine of half the angle between them.
    EXPECT_GT(glm::abs(glm::dot(tf.rotation(), h.ui->initialPositiveMessageRotation)), 0.9999f);
    rt.runFor(1.5f); // 2.35 s
    EXPECT_NEAR(h.praise->alpha(), 0.f, 1e-4f);
    rt.runFor(0.2f); // 2.55 s
    expectVec(tf.localScale(), Vec3(0.f));
    // The label stays active and is hidden by zero scale and zero alpha alone, so the next pop-up
    // has to restore both.
    EXPECT_TRUE(h.praise->object().activeSelf());
}

TEST_F(HudFixture, APraiseOneSecondAfterAnotherVanishesWithTheFirstOnesTimers) {
    loadAndSetUp();
    Transform& tf = h.praise->transform();
    h.ui->doPositiveMessagePopUp();
    rt.runFor(1.f);
    h.ui->doPositiveMessagePopUp();
    EXPECT_EQ(successHaptics(), 2);
    rt.runFor(0.55f); // 1.55 s: the second word has grown in fully
    expectVec(tf.localScale(), {1.5f, 1.5f, 1});
    EXPECT_NEAR(h.praise->alpha(), 1.f, 1e-4f);
    // The second word is just 1.55 s old here, while a lone word is checked as faded at 2.35 s and
    // shrunk at 2.55 s. The timers of the first call run on and are not cancelled by the second.
    rt.runFor(1.f); // 2.55 s: the first call's delayed fade and shrink are done
    expectVec(tf.localScale(), Vec3(0.f));
    EXPECT_NEAR(h.praise->alpha(), 0.f, 1e-4f);
}

TEST_F(HudFixture, EveryWordOfPraiseComesUp) {
    loadAndSetUp();
    h.ui->possibleCongratsMessages = {"Neat", "Crisp", "Smooth"};
    std::map<std::string, int> seen;
    // No frames are needed, because the word is chosen within the call. With 150 draws from three
    // words about 50 each are expected, so a floor of 25 leaves wide room for chance.
    for (int i = 0; i < 150; ++i) {
        h.ui->doPositiveMessagePopUp();
        ++seen[h.praise->string];
    }
    // A word that is never drawn has no entry in the map, so the loop below could not notice it;
    // the size check does.
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& [word, count] : seen) EXPECT_GT(count, 25) << word;
}

TEST_F(HudFixture, CelebrationPunchesTheScoreAndSettlesOnTheEditorScale) {
    loadAndSetUp();
    Transform& tf = h.score->transform();
    h.ui->doSpecialCelebration();
    rt.runFor(0.15f);
    EXPECT_GT(glm::length(tf.localScale() - Vec3(2, 2, 1)), 0.05f);
    rt.runFor(0.9f);
    // Exact equality, without a tolerance: a remainder left by one punch could add up over
    // repeated celebrations.
    EXPECT_EQ(tf.localScale(), Vec3(2, 2, 1));
}

TEST_F(HudFixture, DirectSwitches) {
    loadAndSetUp();
    // Loading leaves the gauge hidden, so it is switched on first; otherwise the check would pass
    // without the call doing a thing.
    h.gauge->object().setActive(true);
    h.ui->doHideCircularGague();
    EXPECT_FALSE(h.gauge->object().activeSelf());

    h.bestTitle->object().setActive(false);
    h.bestTitle->color = Color{0.5f, 0.5f, 0.5f, 0.f};
    h.ui->showBestScore();
    EXPECT_TRUE(h.bestTitle->object().activeSelf());
    expectColor(h.bestTitle->color, Color::white());
}

TEST(HudStars, GaugeAndStarHolders) {
    struct Case {
        const char* name;
        bool enabled;
        int index;
        float progress;
        bool justProgressed;
        bool lost;
        float gauge;
        bool stars[3];
        bool pops;
    };
    // Progress runs to 100 and the gauge to 1, so 50 reads 0.5. Before enableProgressBar the call
    // changes nothing. The holders follow the index when justProgressed is set: 2 lights the first
    // two and 5 lights all three. Without it they stay as they were. The star pops when
    // justProgressed is set and the index is above zero, whether a star was won or lost.
    const Case cases[] = {
        {"not enabled", false, 2, 50.f, true, false, 0.1f, {true, true, true}, false},
        {"value only", true, 2, 50.f, false, false, 0.5f, {true, true, true}, false},
        {"no star", true, 0, 30.f, true, false, 0.3f, {false, false, false}, false},
        {"two won", true, 2, 50.f, true, false, 0.5f, {true, true, false}, true},
        {"one lost", true, 1, 20.f, true, true, 0.2f, {true, false, false}, true},
        {"more than three", true, 5, 100.f, true, false, 1.f, {true, true, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudWorld w;
        w.loadAndSetUp();
        game::UIManager& ui = *w.h.ui;
        w.h.gauge->setValue(0.1f);
        if (c.enabled) ui.enableProgressBar();
        ui.updateStarsContainer(c.index, c.progress, c.justProgressed, c.lost);

        EXPECT_FLOAT_EQ(w.h.gauge->value(), c.gauge);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(w.h.stars[static_cast<std::size_t>(i)]->activeSelf(), c.stars[i]) << i;
        Image& star = *w.h.star;
        EXPECT_EQ(star.object().activeSelf(), c.pops);
        EXPECT_EQ(w.h.percentageText->activeSelf(), !c.pops);
        if (!c.pops) continue;
        expectColor(star.color, (c.lost ? ui.lostStarColor : ui.starColor).withAlpha(0.f));
        w.rt.runFor(0.55f);
        expectVec(star.transform().localScale(), {0.8f, 0.8f, 1});
        EXPECT_NEAR(star.alpha(), (c.lost ? ui.lostStarColor : ui.starColor).a, 1e-4f);
        w.rt.runFor(1.f);
        EXPECT_FALSE(star.object().activeSelf());
        EXPECT_TRUE(w.h.percentageText->activeSelf());
        expectVec(star.transform().localScale(), Vec3(0.f));
    }
}

TEST_F(HudFixture, AStarPopSoonAfterAnotherIsNotCutShortByIt) {
    loadAndSetUp();
    h.ui->enableProgressBar();
    h.ui->updateStarsContainer(1, 30.f, true, false);
    rt.runFor(0.8f); // the first pop's shrink is due at 1.0 s
    // Starts 0.2 s before the first pop's shrink is due. Unlike the praise label, the star drops
    // the pending ending of the earlier pop and runs its own, which ends at 0.8 + 1.5 = 2.3 s.
    h.ui->updateStarsContainer(2, 60.f, true, true);
    rt.runFor(0.8f); // 1.6 s: the first one's shrink would have hidden it at 1.5 s
    EXPECT_TRUE(h.star->object().activeSelf());
    expectVec(h.star->transform().localScale(), {0.8f, 0.8f, 1});
    rt.runFor(0.8f); // 2.4 s: the second pop's own ending
    EXPECT_FALSE(h.star->object().activeSelf());
    EXPECT_TRUE(h.percentageText->activeSelf());
}

} // namespace
} // namespace uigame
