#pragma once
// ScreenWipe: the cover that hides a reload of the game scene. A sheet of cloth in the theme's
// colour, with a scalloped hem and an iron riding its front edge, is pulled across the screen
// from the left (`close`); the load happens under it, and the next scene's wipe, finding the
// screen covered, slides the same sheet on off to the right, revealing the new level.
//
// Contract: `close(delay)` starts the sheet after `delay` seconds and covers the screen
// `closeSeconds` later; from its start the engine remembers that the screen is covered and in
// which colour, so the next scene's wipe (which reads that as it wakes, before the first
// frame of the new scene is drawn) starts fully covering in that colour and reveals over
// `revealSeconds`, then hides. Without a cover to lift it stays hidden. The sheet never takes
// a press (every part of it lets presses through), and nothing here draws random numbers or
// delays anything else. Main thread only.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Canvas;
class Graphic;
class SceneObject;
class Transform;
} // namespace platform

namespace game {

class ScreenWipe : public platform::Component {
public:
    /// What outlives the load: whether a wipe covered the screen, and in which colour.
    struct Carry {
        bool covered = false;
        platform::Color color = platform::Color::white();
    };

    /// The screen canvas: the travel follows its width.
    platform::Canvas* canvas = nullptr;
    /// The moving sheet, a child of the canvas; its origin is the sheet's front (right) edge,
    /// the body reaches `sheetWidth` to the left of it.
    platform::Transform* sheet = nullptr;
    /// The sheet's parts that wear the cover colour (body and hems).
    std::vector<platform::Graphic*> tinted;
    /// The iron on the front edge.
    platform::SceneObject* rider = nullptr;
    /// This scene's cover colour.
    platform::Color color = platform::Color::white();
    /// Canvas units: the body's width, and how far a hem reaches past the body's edge.
    float sheetWidth = 6000.f;
    float edgeReach = 60.f;
    float closeSeconds = 0.45f;
    float revealSeconds = 0.5f;

    void awake() override;
    void start() override;

    /// Pulls the sheet over the screen, starting after `delay` seconds; a second call while
    /// one is under way changes nothing.
    void close(float delay = 0.f);
    /// The sheet is on screen (closing, covering or revealing).
    bool isShowing() const;
    /// The sheet is closing or has closed over this scene.
    bool isClosing() const { return closing; }

private:
    void beginClose();
    void place(float x);
    void setColor(const platform::Color& c);
    float halfScreen() const;

    bool closing = false;
    bool revealing = false;
};

} // namespace game
