#pragma once
// TweenFades: colour and alpha tweens for UI graphics (Image, Text, ProgressBar) and for
// materials, built on the generic TweenManager::to. Each returns the Tween for chaining:
//
//   fadeAlpha(engine.tweens(), label, 0.f, 0.3f).setDelay(1.f).onComplete([&] { ... });
//
// Targets: a Graphic or Renderer tween has that component as its target and its object as
// owner, so `kill(&label)` or `kill(&object)` finds it and it dies with the object. A
// Renderer fade writes the renderer's own material (`Renderer::material()`, made on first
// use), so a fade never changes other renderers; fading a Material itself changes everything
// drawing it, and that material must outlive the tween (give the owner whose death ends it,
// or null: it then ends at the next scene load). Main thread only.

#include "platform/core/Math.h"

namespace platform {

class Graphic;
class Material;
class Renderer;
class SceneObject;
class Tween;
class TweenManager;

Tween& fadeAlpha(TweenManager& tweens, Graphic& graphic, float alpha, float seconds);
Tween& fadeColor(TweenManager& tweens, Graphic& graphic, const Color& color, float seconds);

Tween& fadeAlpha(TweenManager& tweens, Renderer& renderer, float alpha, float seconds);
Tween& fadeColor(TweenManager& tweens, Renderer& renderer, const Color& color, float seconds);

Tween& fadeAlpha(TweenManager& tweens, Material& material, SceneObject* owner, float alpha, float seconds);
Tween& fadeColor(TweenManager& tweens, Material& material, SceneObject* owner, const Color& color, float seconds);

} // namespace platform
