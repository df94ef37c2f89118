#include "DemoScene.h"

#include <algorithm>
#include <cmath>

#include "DemoContacts.h"
#include "DemoMeshes.h"
#include "ModelFile.h"
#include "deform/Bullet.h"
#include "deform/MeshDeformer.h"
#include "deform/Playershoot.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace deformdemo {

namespace {

using platform::Color;
using platform::SceneObject;
using platform::Vec3;

constexpr float standZ = 6.f;
constexpr float standHeight = 1.f;
constexpr float shotRadius = 0.07f;

std::shared_ptr<platform::Material> material(const char* name, Color color,
                                             platform::RenderMode mode = platform::RenderMode::Opaque) {
    auto m = std::make_shared<platform::Material>(name, mode);
    m->setColor(color);
    return m;
}

SceneObject& drawn(platform::Scene& scene, const char* name, std::shared_ptr<platform::Mesh> mesh,
                   std::shared_ptr<platform::Material> look, const Vec3& position,
                   platform::Transform* parent = nullptr) {
    SceneObject& o = scene.createObject(name, parent);
    o.transform().setLocalPosition(position);
    auto& r = o.addComponent<platform::MeshRenderer>();
    r.setMesh(std::move(mesh));
    r.setSharedMaterial(std::move(look));
    return o;
}

// A solid box of the room: drawn, and a static collider for the projectiles.
void block(platform::Scene& scene, const char* name, const Vec3& centre, const Vec3& size,
           std::shared_ptr<platform::Material> look) {
    SceneObject& o = drawn(scene, name, platform::makeBox(size), std::move(look), centre);
    o.addComponent<platform::BoxCollider>().size = size;
}

// Holds what the scene's components point at for as long as the scene lives.
class DemoAssets : public platform::Component {
public:
    platform::Prefab bullet;
};

// The debug view of one chunk: C shows the chunk of the last mesh struck that holds the point
// struck (C again hides it), V steps to the next chunk of that mesh. The chunk's box is drawn
// in the `Bounds` colour and its vertices as small spheres in the `Chunk` colour, both where
// the mesh is (under its object, in its local space).
class ChunkView : public platform::Component {
public:
    StrikeRecord* record = nullptr;
    std::vector<DemoTarget> targets;

    void update() override {
        platform::Input& input = engine().input();
        if (input.keyWentDown(platform::Key::C)) toggle();
        if (input.keyWentDown(platform::Key::V) && shown) {
            const int count = static_cast<int>(shown->deformChunks().size());
            if (count > 0) shown->specificChunk = (shown->specificChunk + 1) % count;
        }
        draw();
    }

private:
    void toggle() {
        if (shown) {
            shown->specificChunk = -1;
            shown = nullptr;
            return;
        }
        if (!record || record->strikes().empty()) return;
        const StrikeRecord::Strike& last = record->strikes().back();
        for (const DemoTarget& t : targets) {
            if (t.object != last.object || !t.deformer) continue;
            const Vec3 local = t.object->transform().inverseTransformPoint(last.point);
            const auto& chunks = t.deformer->deformChunks();
            int pick = chunks.empty() ? -1 : 0;
            for (std::size_t c = 0; c < chunks.size(); ++c)
                if (chunks[c].chunkBounds.contains(local)) {
                    pick = static_cast<int>(c);
                    break;
                }
            t.deformer->specificChunk = pick;
            shown = t.deformer;
            holder = t.object;
        }
    }

    void draw() {
        const std::optional<game::ChunkDebugView> view = shown ? shown->debugView() : std::nullopt;
        platform::Scene& scene = object().scene();
        if (!box && view) {
            platform::Scene::Build build(scene);
            box = &drawn(scene, "ChunkBox", platform::makeBox(Vec3(1.f)),
                         material("ChunkBox", view->boxColour, platform::RenderMode::Transparent), Vec3(0.f));
            dot = material("ChunkVertex", view->vertexColour, platform::RenderMode::Unlit);
            dotMesh = makeDenseSphere(1.f, 2);
        }
        if (box) box->setActive(static_cast<bool>(view));
        for (SceneObject* d : dots) d->setActive(false);
        if (!view) return;
        box->transform().setParent(&holder->transform(), false);
        box->transform().setLocalPosition(view->box.center);
        box->transform().setLocalScale(glm::max(view->box.size, Vec3(1e-3f)));
        for (std::size_t i = 0; i < view->vertices.size(); ++i) {
            if (i == dots.size()) {
                platform::Scene::Build build(scene);
                dots.push_back(&drawn(scene, "ChunkVertex", dotMesh, dot, Vec3(0.f)));
            }
            SceneObject& d = *dots[i];
            d.setActive(true);
            d.transform().setParent(&holder->transform(), false);
            d.transform().setLocalPosition(view->vertices[i]);
            // The view's radius is 0.01; drawn a little larger so it shows from across the room.
            d.transform().setLocalScale(Vec3(view->vertexRadius * 2.5f));
        }
    }

    game::MeshDeformer* shown = nullptr;
    SceneObject* holder = nullptr;
    SceneObject* box = nullptr;
    std::vector<SceneObject*> dots;
    std::shared_ptr<platform::Material> dot;
    std::shared_ptr<platform::Mesh> dotMesh;
};

} // namespace

DemoScene buildDemoScene(platform::Engine& engine, const DemoOptions& options, std::ostream& errors) {
    DemoScene out;
    platform::Scene& scene = engine.scene();
    platform::Scene::Build build(scene);

    SceneObject& root = scene.createObject("DeformDemo");
    auto& record = root.addComponent<StrikeRecord>();
    auto& assets = root.addComponent<DemoAssets>();
    out.strikes = &record;
    // Small fast projectiles against meshes with no thickness (the panel) would pass through
    // between two steps of 0.02 s, and the engine's physics has no continuous collision test:
    // the demo steps it at 240 a second instead.
    engine.time().setFixedDeltaTime(1.f / 240.f);

    // The room: floor, four walls, a warm key light and a cool ambient.
    block(scene, "Floor", {0.f, -0.5f, 0.f}, {24.f, 1.f, 24.f}, material("Floor", Color::hex(0x8A8F98)));
    const auto wall = material("Wall", Color::hex(0xC9C2B4));
    block(scene, "BackWall", {0.f, 3.f, 12.5f}, {24.f, 6.f, 1.f}, wall);
    block(scene, "FrontWall", {0.f, 3.f, -12.5f}, {24.f, 6.f, 1.f}, wall);
    block(scene, "LeftWall", {-12.5f, 3.f, 0.f}, {1.f, 6.f, 24.f}, wall);
    block(scene, "RightWall", {12.5f, 3.f, 0.f}, {1.f, 6.f, 24.f}, wall);
    SceneObject& sun = scene.createObject("KeyLight");
    sun.transform().setLocalEulerAngles({48.f, -32.f, 0.f});
    auto& light = sun.addComponent<platform::Light>();
    light.setColor(Color::hex(0xFFF1DE));
    light.setIntensity(1.1f);
    platform::RenderSettings& look = engine.renderSettings();
    look.ambientColor = Color::hex(0x55606E);
    look.fogEnabled = false;

    // The stands and what stands on them.
    const auto standLook = material("Stand", Color::hex(0x3B3F47));
    struct Exhibit {
        const char* name;
        std::shared_ptr<platform::Mesh> mesh;
        Color color;
        float x, standWidth;
    };
    // How dense the meshes are: about 0.07 units between vertices. The player stands 8 to 10
    // units away, where a unit is about 70 pixels of the default window, so that is about 5
    // pixels, and the silhouettes stay round; the smallest dent a shot makes (power 2) reaches
    // 0.7 units, 10 vertices from its deepest point to its rim, so every dent is a smooth bowl.
    // Denser meshes cost a software renderer its frame (each triangle is set up and binned
    // whatever its size) and show nothing more. The drawn mesh is the dented one. A shot, a
    // ball 10 pixels across, needs no more than 2 quads a face.
    constexpr float cell = 0.07f;
    constexpr std::size_t modelTriangles = 6000;
    std::vector<Exhibit> exhibits{
        {"sphere", makeDenseSphere(0.8f, 24), Color::hex(0xD9503F), -4.6f, 1.3f},
        {"car", makeCarBody(cell), Color::hex(0x2F7FC1), -1.5f, 2.7f},
        {"panel", makeWallPanel({2.f, 1.6f}, 28, 23), Color::hex(0xC8A24A), 1.6f, 1.3f},
    };
    std::string why;
    if (auto model = loadModel(options.model, why))
        exhibits.push_back(
            {"model", meshOfModel(simplified(*model, modelTriangles), 1.6f), Color::hex(0xE3DDD0), 4.6f, 1.3f});
    else
        errors << "wrinklefree-deform-demo: the model is left out: " << why << "\n";

    for (const Exhibit& e : exhibits) {
        block(scene, "Stand", {e.x, standHeight * 0.5f, standZ}, {e.standWidth, standHeight, 1.4f}, standLook);
        const platform::Bounds bounds = e.mesh->bounds();
        const Vec3 at{e.x, standHeight + bounds.size.y * 0.5f - bounds.center.y + 0.01f, standZ};
        SceneObject& o = drawn(scene, e.name, e.mesh, material(e.name, e.color), at);
        auto& renderer = *o.getComponent<platform::MeshRenderer>();
        auto& collider = o.addComponent<platform::MeshCollider>();
        collider.convex = false; // its triangles: a static mesh, dents and all
        auto& inStep = o.addComponent<ColliderInStep>();
        inStep.renderer = &renderer;
        inStep.collider = &collider;
        o.addComponent<StrikeListener>().record = &record;
        auto& deformer = o.addComponent<game::MeshDeformer>();
        deformer.UsePreCalulatedThreading = true;
        deformer.UseRuntimeThreading = true;
        out.targets.push_back({e.name, &o, &renderer, &deformer});
    }

    // The projectile: a small ball on a rigid body.
    const auto shotMesh = makeDenseSphere(shotRadius, 2);
    const auto shotLook = material("Shot", Color::hex(0x202225));
    assets.bullet = platform::Prefab("Bullet", [shotMesh, shotLook](platform::Scene& s) -> SceneObject& {
        SceneObject& o = s.createObject("Bullet");
        auto& r = o.addComponent<platform::MeshRenderer>();
        r.setMesh(shotMesh);
        r.setSharedMaterial(shotLook);
        auto& ball = o.addComponent<platform::SphereCollider>();
        ball.radius = shotRadius;
        ball.bounciness = 0.3f;
        o.addComponent<platform::RigidBody>().mass = 0.05f;
        o.addComponent<game::Bullet>();
        return o;
    });

    // The player: camera and shooter, a little above eye height, looking at the stands.
    SceneObject& camera = scene.createObject("MainCamera");
    camera.setTag("MainCamera");
    camera.transform().setLocalPosition({0.f, 1.8f, -2.5f});
    camera.transform().setLocalEulerAngles({6.f, 0.f, 0.f});
    auto& cam = camera.addComponent<platform::Camera>();
    cam.setFieldOfView(60.f);
    cam.setClipPlanes(0.05f, 100.f);
    cam.setClearColor(Color::hex(0x1E2229));
    auto& shooter = camera.addComponent<game::Playershoot>();
    shooter.bulletTemplate = &assets.bullet;
    out.camera = &camera;
    out.shooter = &shooter;

    // The power label, a crosshair and the keys.
    SceneObject& canvasObject = scene.createObject("Canvas");
    auto& canvas = canvasObject.addComponent<platform::Canvas>();
    canvas.referenceResolution = {1280.f, 720.f};
    const auto label = [&](const char* name, platform::Vec2 position, platform::Vec2 size, std::string text,
                           float fontSize, platform::HorizontalAlign align) -> platform::Text& {
        SceneObject& o = scene.createObject(name, &canvasObject.transform());
        o.transform().setLocalPosition(Vec3(position, 0.f));
        auto& t = o.addComponent<platform::Text>();
        t.size = size;
        t.string = std::move(text);
        t.fontSize = fontSize;
        t.alignment.horizontal = align;
        t.color = Color::white();
        return t;
    };
    out.powerLabel = &label("ShotPower", {-400.f, 320.f}, {440.f, 48.f}, "", 34.f, platform::HorizontalAlign::Left);
    out.powerLabel->bold = true;
    shooter.shotPowerText = out.powerLabel;
    label("Crosshair", {0.f, 0.f}, {60.f, 60.f}, "+", 40.f, platform::HorizontalAlign::Center);
    label("Keys", {0.f, -330.f}, {1200.f, 36.f},
          "WASD walk   mouse look   left button fire   wheel power   C chunk view   V next chunk   Esc cursor", 22.f,
          platform::HorizontalAlign::Center);

    auto& view = root.addComponent<ChunkView>();
    view.record = &record;
    view.targets = out.targets;
    return out;
}

void aimAt(DemoScene& scene, const Vec3& point) {
    const Vec3 from = scene.camera->transform().position();
    const Vec3 d = point - from;
    const float across = std::sqrt(d.x * d.x + d.z * d.z);
    const float speed = 10.f * static_cast<float>(scene.shooter->shotPower);
    const float g = 9.81f;
    // The lower of the two launch angles that reach the point; straight at it when none does.
    float elevation = std::atan2(d.y, across);
    const float s2 = speed * speed;
    const float root = s2 * s2 - g * (g * across * across + 2.f * d.y * s2);
    if (root >= 0.f && across > 0.f) elevation = std::atan((s2 - std::sqrt(root)) / (g * across));
    constexpr float degrees = 57.2957795f;
    scene.shooter->rotY = std::atan2(d.x, d.z) * degrees;
    scene.shooter->rotX = -elevation * degrees;
}

DentReport dentsOf(const DemoTarget& target) {
    DentReport r;
    if (!target.deformer || !target.deformer->baseMesh() || !target.renderer->mesh()) return r;
    const std::vector<Vec3>& base = target.deformer->baseMesh()->positions();
    const std::vector<Vec3>& now = target.renderer->mesh()->positions();
    r.vertices = base.size();
    for (std::size_t i = 0; i < std::min(base.size(), now.size()); ++i) {
        const float moved = glm::length(now[i] - base[i]);
        if (moved > 0.f) {
            ++r.moved;
            r.largest = std::max(r.largest, moved);
        }
    }
    return r;
}

} // namespace deformdemo
