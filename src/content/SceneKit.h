#pragma once
// SceneKit: the few building moves every scene builder of the game repeats (an object under a
// parent at a local pose, a drawn mesh, a UI element of a size), so the builders read as a list
// of what is where. Call inside a Scene::Build. Main thread only.

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace content::kit {

/// A new object under `parent` (nullptr: a root) at a local position, Euler rotation and scale.
inline platform::SceneObject& object(platform::Scene& scene, std::string name, platform::Transform* parent,
                                     platform::Vec3 position = platform::Vec3(0.f),
                                     platform::Vec3 euler = platform::Vec3(0.f),
                                     platform::Vec3 scale = platform::Vec3(1.f)) {
    platform::SceneObject& o = scene.createObject(std::move(name), parent);
    o.transform().setLocalPosition(position);
    o.transform().setLocalEulerAngles(euler);
    o.transform().setLocalScale(scale);
    return o;
}

/// A mesh renderer drawing `mesh` with the shared `material`.
inline platform::MeshRenderer& drawn(platform::SceneObject& o, std::shared_ptr<platform::Mesh> mesh,
                                     std::shared_ptr<platform::Material> material) {
    auto& r = o.addComponent<platform::MeshRenderer>();
    r.setMesh(std::move(mesh));
    r.setSharedMaterial(std::move(material));
    return r;
}

/// A UI object with a rect of `size` (reference units) at a local x/y.
inline platform::SceneObject& uiObject(platform::Scene& scene, std::string name, platform::Transform* parent,
                                       platform::Vec2 position, platform::Vec2 size) {
    platform::SceneObject& o = object(scene, std::move(name), parent, platform::Vec3(position, 0.f));
    o.addComponent<platform::UiRect>().size = size;
    return o;
}

/// A UI image; decorations let presses through to what lies below (the touch area).
inline platform::Image& image(platform::Scene& scene, std::string name, platform::Transform* parent,
                              platform::Vec2 position, platform::Vec2 size, std::shared_ptr<platform::Sprite> sprite,
                              platform::Color color = platform::Color::white(), bool takesPresses = false) {
    platform::SceneObject& o = object(scene, std::move(name), parent, platform::Vec3(position, 0.f));
    auto& img = o.addComponent<platform::Image>();
    img.size = size;
    img.sprite = std::move(sprite);
    img.color = color;
    img.preserveAspect = static_cast<bool>(img.sprite);
    img.raycastTarget = takesPresses;
    return img;
}

/// A UI text label (texts never take presses).
inline platform::Text& text(platform::Scene& scene, std::string name, platform::Transform* parent,
                            platform::Vec2 position, platform::Vec2 size, std::string string, float fontSize,
                            platform::Color color = platform::Color::white(), bool bold = false) {
    platform::SceneObject& o = object(scene, std::move(name), parent, platform::Vec3(position, 0.f));
    auto& t = o.addComponent<platform::Text>();
    t.size = size;
    t.string = std::move(string);
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    return t;
}

} // namespace content::kit
