#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Mesh.h"

namespace platform {

namespace detail {
struct ColliderRecord;

/// Bullet's triangle shape, with its own box widened by hand after a refit of ours.
class DentableMeshShape : public btBvhTriangleMeshShape {
public:
    using btBvhTriangleMeshShape::btBvhTriangleMeshShape;
    void widenBox(const btVector3& lo, const btVector3& hi) {
        m_localAabbMin.setMin(lo);
        m_localAabbMax.setMax(hi);
    }
};

/// The numbers a quantised tree measures its boxes by, which Bullet keeps to itself (read
/// through pointers to its members, as a class derived from it may).
struct TreeUnits : btQuantizedBvh {
    static const btVector3& low(const btQuantizedBvh& tree) { return tree.*(&TreeUnits::m_bvhAabbMin); }
    static const btVector3& high(const btQuantizedBvh& tree) { return tree.*(&TreeUnits::m_bvhAabbMax); }
    static const btVector3& scale(const btQuantizedBvh& tree) { return tree.*(&TreeUnits::m_bvhQuantization); }
};

/// What refitting a triangle shape's tree leaf by leaf needs, made on its first refit and
/// kept with the shape: the leaves of the triangles around each vertex, each node's parent
/// and the subtree header it heads, each vertex's corners in the tree's quantised units, and
/// the mesh's positions as last taken.
struct RefitIndex {
    struct Link {
        int parent = -1; // -1 at the root
        int header = -1; // the subtree header this node heads, or -1
    };
    std::vector<int> firstLeaf;       // per vertex, into leavesOf (one more at the end)
    std::vector<int> leavesOf;        // the leaves of the triangles around each vertex
    std::vector<Link> links;          // per node
    std::vector<int> corners;         // per node, three vertex indexes (leaves only)
    std::vector<std::uint64_t> marks; // a bit per node: to refit (clear between refits)
    // Per vertex, the smallest box the tree can hold it in, laid out as a node's: its low
    // corner quantised down and its high corner up (x, y, z, then x, y, z, then two unused).
    // Quantising keeps order, so a leaf's box is the smallest and largest of its three
    // corners' here, exactly what quantising the triangle's own box gives; a vertex whose
    // six stay the same changes no leaf box.
    std::vector<unsigned short> quantised;
    // The mesh's positions as last copied, for a shape built at another scale (at a scale of
    // one the array Bullet reads is compared instead).
    std::vector<Vec3> taken;
    bool takenKnown = false;        // false until a refit has seen every vertex once
    Vec3 scale{1.f};                // the signed scale the vertex array was built for
    std::vector<int> movedVertices; // scratch, kept
};

/// What a Bullet object's user pointer leads to: a body, or a collider with an object of its own
/// (static, or a trigger).
struct ObjectOwner {
    BodyRecord* body = nullptr;
    ColliderRecord* collider = nullptr;
};

struct ColliderRecord {
    Collider* collider = nullptr;
    std::uint32_t serial = 0;
    BodyRecord* body = nullptr; // the body it moves with; null: static
    bool resolved = false;      // its body is known and its shape and object are built
    bool bad = false;           // left out, with its error line written
    bool trigger = false;       // as built
    bool warnedHull = false;    // told once that its triangles became a hull on a body
    std::uint32_t group = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::vector<btScalar> vertexData;
    std::vector<int> indexData;
    const Mesh* builtMesh = nullptr;   // the mesh the triangles were taken from
    std::unique_ptr<RefitIndex> refit; // made on the first refit in place
    Vec3 center{0.f};                  // shape offset in local units
    Vec3 builtScale{1.f};              // the signed world scale the shape was built for
    // Its own Bullet object (static colliders and triggers).
    std::unique_ptr<btCollisionObject> object;
    bool moving = false; // a static collider that has moved: simulated as kinematic from then on
    ObjectOwner owner;
    unsigned long long seenVersion = 0;
    // As a part of its body's compound.
    int childIndex = -1;
};

struct BodyRecord {
    RigidBody* body = nullptr;
    std::uint32_t serial = 0;
    std::vector<ColliderRecord*> solids;   // the compound's children, in this order
    std::vector<ColliderRecord*> triggers; // triggers that move with it, each with its own object
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    bool dirty = true;        // its colliders or kinds changed: rebuild before the next step
    bool bad = false;         // left out with its error line written
    bool simpleShape = false; // one collider on its own object at its origin: no compound
    // The fields as last applied.
    float mass = 1.f;
    bool kinematic = false;
    bool gravity = true;
    float drag = 0.f;
    float angularDrag = 0.f;
    std::uint32_t group = 0;
    Vec3 builtScale{1.f}; // signed: a body turned over rebuilds its solids' shapes
    unsigned long long seenVersion = 0;
    // Velocities at the start of the current step, for the relative velocity at first contact.
    btVector3 stepLinear{0, 0, 0};
    btVector3 stepAngular{0, 0, 0};
    ObjectOwner owner;
};

} // namespace detail

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::ObjectOwner;

namespace {

btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat fromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

bool finitePose(const Transform& tf) {
    const Mat4& m = tf.localToWorld();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

/// The world pose of a transform without its scale, offset by `localOffset` (scaled).
btTransform poseOf(const Transform& tf, const Vec3& localOffset = Vec3(0.f)) {
    const Vec3 origin = localOffset == Vec3(0.f) ? tf.position() : tf.transformPoint(localOffset);
    return btTransform(toBt(tf.rotation()), toBt(origin));
}

/// The pose of `child` (offset by `localOffset`) in the unscaled frame of its ancestor `body`,
/// from the local poses in between: exact, and unchanged by moves of the body itself.
btTransform relativePose(const Transform& child, const Transform& body, const Vec3& localOffset) {
    Vec3 position = localOffset;
    Quat rotation(1.f, 0.f, 0.f, 0.f);
    for (const Transform* t = &child; t && t != &body; t = t->parent()) {
        position = t->localPosition() + t->localRotation() * (t->localScale() * position);
        rotation = t->localRotation() * rotation;
    }
    position *= body.lossyScale();
    return btTransform(toBt(glm::normalize(rotation)), toBt(position));
}

Vec3 absScale(const Transform& tf) {
    const Vec3 s = tf.lossyScale();
    return {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
}

bool sameScale(const Vec3& a, const Vec3& b) { return glm::length(a - b) <= 1e-5f * (1.f + glm::length(a)); }

// Shapes smaller than this (a gem popping in from scale zero) are built at this size.
constexpr float smallestExtent = 1e-4f;
// A new touch needs the shapes this close (or overlapping); it lasts while Bullet keeps a point.
constexpr float touchSlop = 1e-3f;

struct PairKey {
    const ColliderRecord* a;
    const ColliderRecord* b;
    bool operator==(const PairKey&) const = default;
};
struct PairHash {
    std::size_t operator()(const PairKey& k) const {
        const auto x = reinterpret_cast<std::uintptr_t>(k.a), y = reinterpret_cast<std::uintptr_t>(k.b);
        return std::hash<std::uintptr_t>()(x * 0x9E3779B97F4A7C15ull ^ (y + (x << 6) + (x >> 2)));
    }
};
struct PairState {
    std::uint64_t lastStep = 0;
};

struct PendingContact {
    Collider* a = nullptr;
    std::uint32_t serialA = 0;
    Collider* b = nullptr;
    std::uint32_t serialB = 0;
    bool trigger = false;
    Vec3 relativeVelocity{0.f};       // b's velocity relative to a
    std::vector<ContactPoint> points; // as seen from a
};

std::string quoted(const Component& c) { return "'" + c.object().name() + "'"; }

bool sameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

/// Bullet's usual discrete world. The benchmarks' bare baseline builds the same one.
struct BulletWorld {
    std::unique_ptr<btDefaultCollisionConfiguration> config = std::make_unique<btDefaultCollisionConfiguration>();
    std::unique_ptr<btCollisionDispatcher> dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    std::unique_ptr<btDbvtBroadphase> broadphase = std::make_unique<btDbvtBroadphase>();
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver =
        std::make_unique<btSequentialImpulseConstraintSolver>();
    std::unique_ptr<btDiscreteDynamicsWorld> world =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());

    BulletWorld() {
        world->setGravity(btVector3(0, -9.81f, 0));
        // Sleeping and static objects keep their boxes; what moves is updated (moves of static
        // colliders update theirs by hand).
        world->setForceUpdateAllAabbs(false);
    }
    ~BulletWorld() {
        world.reset();
        solver.reset();
        broadphase.reset();
        dispatcher.reset();
        config.reset();
    }
};

} // namespace

struct PhysicsWorld::Impl : btOverlapFilterCallback {
    Impl(Log& log, const PhysicsWorld* owner) : log(log), self(owner) {
        bullet.world->getPairCache()->setOverlapFilterCallback(this);
    }
    ~Impl() override {
        // Components normally leave before the world goes; whatever is left lets go now.
        for (auto& c : colliders) {
            takeOutObject(*c);
            c->collider->world = nullptr;
            c->collider->serial = 0;
        }
        for (auto& b : bodies) {
            takeOut(*b);
            b->body->world = nullptr;
            b->body->record = nullptr;
            b->body->serial = 0;
        }
        bullet.world->getPairCache()->setOverlapFilterCallback(nullptr);
    }

    Log& log;
    const PhysicsWorld* self;
    BulletWorld bullet;
    std::vector<std::unique_ptr<ColliderRecord>> colliders; // registration order
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::unordered_map<const Collider*, ColliderRecord*> colliderIndex;
    std::vector<ColliderRecord*> ownObjects;     // colliders with an object of their own in the world
    std::vector<ColliderRecord*> waitingForPose; // left out for a transform that was not finite
    std::unordered_map<PairKey, PairState, PairHash> touching;
    std::vector<PendingContact> pending;
    std::uint32_t nextSerial = 1;
    std::uint64_t steps = 0;
    bool topologyDirty = false;

    // --- filtering -------------------------------------------------------------------------

    static const ObjectOwner* ownerOf(const btBroadphaseProxy* proxy) {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return static_cast<const ObjectOwner*>(object->getUserPointer());
    }

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ObjectOwner* o0 = ownerOf(p0);
        const ObjectOwner* o1 = ownerOf(p1);
        if (!o0 || !o1) return false;
        const BodyRecord* body0 = o0->body ? o0->body : o0->collider->body;
        const BodyRecord* body1 = o1->body ? o1->body : o1->collider->body;
        if (body0 && body0 == body1) return false;
        const std::uint32_t group0 = o0->body ? o0->body->group : o0->collider->group;
        const std::uint32_t group1 = o1->body ? o1->body->group : o1->collider->group;
        if (group0 != 0 && group0 == group1) return false;
        const bool trigger0 = o0->collider && o0->collider->trigger;
        const bool trigger1 = o1->collider && o1->collider->trigger;
        if (trigger0 || trigger1) return body0 || body1;
        const bool dynamic0 = o0->body && !o0->body->kinematic;
        const bool dynamic1 = o1->body && !o1->body->kinematic;
        return dynamic0 || dynamic1;
    }

    // --- records ---------------------------------------------------------------------------

    ColliderRecord* recordOf(const Collider& c) const {
        auto it = colliderIndex.find(&c);
        return it == colliderIndex.end() ? nullptr : it->second;
    }
    BodyRecord* recordOf(const RigidBody& b) const { return b.world == self ? b.record : nullptr; }

    void markUnresolved(ColliderRecord& rec) {
        rec.resolved = false;
        topologyDirty = true;
    }

    void markDirty(BodyRecord& rec) {
        rec.dirty = true;
        topologyDirty = true;
    }

    void forgetPairs(const ColliderRecord* rec) {
        std::erase_if(touching, [rec](const auto& entry) { return entry.first.a == rec || entry.first.b == rec; });
    }

    void takeOutObject(ColliderRecord& rec) {
        if (!rec.object) return;
        bullet.world->removeCollisionObject(rec.object.get());
        rec.object.reset();
        std::erase(ownObjects, &rec);
    }

    /// Takes the body's Bullet object out, keeping its motion in the component.
    void takeOut(BodyRecord& rec) {
        if (!rec.rb) return;
        if (!rec.kinematic) {
            rec.body->savedVelocity = fromBt(rec.rb->getLinearVelocity());
            rec.body->savedAngularVelocity = fromBt(rec.rb->getAngularVelocity());
            rec.body->savedSleeping = rec.rb->getActivationState() == ISLAND_SLEEPING;
        }
        bullet.world->removeRigidBody(rec.rb.get());
        rec.rb.reset();
        rec.compound.reset();
    }

    void detachFromBody(ColliderRecord& rec) {
        if (!rec.body) return;
        BodyRecord& body = *rec.body;
        std::erase(body.solids, &rec);
        std::erase(body.triggers, &rec);
        takeOut(body);
        markDirty(body);
        rec.body = nullptr;
        rec.childIndex = -1;
    }

    void addCollider(Collider& c, PhysicsWorld& owner) {
        if (recordOf(c)) return;
        auto rec = std::make_unique<ColliderRecord>();
        rec->collider = &c;
        rec->serial = nextSerial++;
        rec->owner.collider = rec.get();
        c.world = &owner;
        c.serial = rec->serial;
        colliderIndex[&c] = rec.get();
        markUnresolved(*rec);
        colliders.push_back(std::move(rec));
    }

    /// Wakes the bodies touching a collider that is about to go, so nothing is left resting on air.
    void wakeTouching(const ColliderRecord* rec) {
        for (const auto& [key, state] : touching) {
            const ColliderRecord* other = key.a == rec ? key.b : key.b == rec ? key.a : nullptr;
            if (other && other->body && other->body != rec->body && other->body->rb) other->body->rb->activate(true);
        }
    }

    void removeCollider(Collider& c) {
        ColliderRecord* rec = recordOf(c);
        if (!rec) return;
        wakeTouching(rec);
        takeOutObject(*rec);
        detachFromBody(*rec);
        forgetPairs(rec);
        std::erase(waitingForPose, rec);
        colliderIndex.erase(&c);
        c.world = nullptr;
        c.serial = 0;
        std::erase_if(colliders, [rec](const auto& r) { return r.get() == rec; });
    }

    void addBody(RigidBody& b, PhysicsWorld& owner) {
        if (recordOf(b)) return;
        auto rec = std::make_unique<BodyRecord>();
        rec->body = &b;
        rec->serial = nextSerial++;
        rec->owner.body = rec.get();
        b.world = &owner;
        b.record = rec.get();
        b.serial = rec->serial;
        markDirty(*rec);
        bodies.push_back(std::move(rec));
        // Colliders below may belong to it now.
        for (Collider* c : b.object().getComponentsInChildren<Collider>(true))
            if (ColliderRecord* cr = recordOf(*c)) markUnresolved(*cr);
    }

    void removeBody(RigidBody& b) {
        BodyRecord* rec = recordOf(b);
        if (!rec) return;
        for (const ColliderRecord* member : rec->solids) wakeTouching(member);
        takeOut(*rec);
        for (auto* list : {&rec->solids, &rec->triggers})
            for (ColliderRecord* member : *list) {
                takeOutObject(*member);
                member->body = nullptr;
                member->childIndex = -1;
                markUnresolved(*member);
            }
        b.world = nullptr;
        b.record = nullptr;
        b.serial = 0;
        std::erase_if(bodies, [rec](const auto& r) { return r.get() == rec; });
    }

    BodyRecord* nearestBody(const Collider& c) const {
        for (const SceneObject* o = &c.object(); o; o = o->parent())
            for (const auto& comp : o->components())
                if (auto* b = dynamic_cast<RigidBody*>(comp.get()))
                    if (BodyRecord* rec = recordOf(*b)) return rec;
        return nullptr;
    }

    // --- shapes ----------------------------------------------------------------------------

    /// Builds the collider's shape for its object's current scale; false (with the reason) if
    /// the collider's data cannot make one.
    bool buildShape(ColliderRecord& rec, std::string& why) {
        const Collider& c = *rec.collider;
        const ColliderShape desc = c.shape();
        const Vec3 scale = absScale(c.transform());
        rec.shape.reset();
        rec.triangles.reset();
        rec.vertexData.clear();
        rec.indexData.clear();
        rec.builtMesh = nullptr;
        rec.refit.reset();
        rec.center = desc.center;
        rec.builtScale = c.transform().lossyScale();
        if (!finite(desc.center)) {
            why = "a centre that is not a number";
            return false;
        }
        auto atLeast = [](float v) { return std::max(v, smallestExtent); };
        switch (desc.kind) {
        case ColliderShape::Kind::None: why = "no shape"; return false;
        case ColliderShape::Kind::Box: {
            const Vec3& s = desc.size;
            if (!finite(s) || s.x <= 0.f || s.y <= 0.f || s.z <= 0.f) {
                why = "a box size that is zero, negative or not a number";
                return false;
            }
            const Vec3 half = s * scale * 0.5f;
            rec.shape = std::make_unique<btBoxShape>(btVector3(atLeast(half.x), atLeast(half.y), atLeast(half.z)));
            return true;
        }
        case ColliderShape::Kind::Sphere: {
            const float r = desc.size.x;
            if (!std::isfinite(r) || r <= 0.f) {
                why = "a radius that is zero, negative or not a number";
                return false;
            }
            rec.shape = std::make_unique<btSphereShape>(atLeast(r * std::max({scale.x, scale.y, scale.z})));
            return true;
        }
        case ColliderShape::Kind::Capsule: {
            const float r = desc.size.x, h = desc.size.y;
            const int axis = std::clamp(static_cast<int>(desc.size.z), 0, 2);
            if (!std::isfinite(r) || r <= 0.f || !std::isfinite(h) || h < 0.f) {
                why = "a radius or height that is zero, negative or not a number";
                return false;
            }
            const float along = scale[axis];
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float radius = atLeast(r * across);
            const float cylinder = std::max(h * along - 2.f * radius, 0.f);
            if (axis == 0)
                rec.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
            else if (axis == 1)
                rec.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
            else
                rec.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            return true;
        }
        case ColliderShape::Kind::ConvexMesh:
        case ColliderShape::Kind::TriangleMesh: {
            const Mesh* mesh = desc.mesh;
            if (!mesh || mesh->vertexCount() == 0) {
                why = "no mesh to take its shape from";
                return false;
            }
            for (const Vec3& p : mesh->positions())
                if (!finite(p)) {
                    why = "a mesh with vertices that are not numbers";
                    return false;
                }
            const Vec3 signedScale = c.transform().lossyScale();
            const bool triangles = desc.kind == ColliderShape::Kind::TriangleMesh && mesh->triangleCount() > 0;
            if (triangles) {
                rec.vertexData.reserve(mesh->vertexCount() * 3);
                for (const Vec3& p : mesh->positions()) {
                    const Vec3 q = p * signedScale;
                    rec.vertexData.insert(rec.vertexData.end(), {q.x, q.y, q.z});
                }
                for (int s = 0; s < mesh->subMeshCount(); ++s)
                    for (std::uint32_t i : mesh->triangles(s)) rec.indexData.push_back(static_cast<int>(i));
                rec.triangles = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(rec.indexData.size() / 3), rec.indexData.data(), 3 * static_cast<int>(sizeof(int)),
                    static_cast<int>(mesh->vertexCount()), rec.vertexData.data(),
                    3 * static_cast<int>(sizeof(btScalar)));
                rec.shape = std::make_unique<detail::DentableMeshShape>(rec.triangles.get(), true);
                rec.builtMesh = mesh;
                return true;
            }
            auto hull = std::make_unique<btConvexHullShape>();
            for (const Vec3& p : mesh->positions()) hull->addPoint(toBt(p * signedScale), false);
            hull->recalcLocalAabb();
            if (mesh->vertexCount() > 32) hull->optimizeConvexHull();
            rec.shape = std::move(hull);
            return true;
        }
        }
        why = "an unknown shape";
        return false;
    }

    void reject(ColliderRecord& rec, const std::string& why) {
        if (!rec.bad) {
            const Collider& c = *rec.collider;
            if (why == "no shape")
                log.info("Physics: the collider on " + quoted(c) + " has no shape; it takes no part in the world");
            else
                log.error("Physics: the collider on " + quoted(c) + " has " + why + "; it is left out of the world");
        }
        rec.bad = true;
        rec.shape.reset();
    }

    void reject(BodyRecord& rec, const std::string& why) {
        if (!rec.bad)
            log.error("Physics: the rigid body on " + quoted(*rec.body) + " has " + why +
                      "; it is left out of the world");
        rec.bad = true;
    }

    /// The collider's object of its own (static or trigger), in the world at its pose.
    void buildOwnObject(ColliderRecord& rec) {
        takeOutObject(rec);
        const Collider& c = *rec.collider;
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(rec.shape.get());
        object->setWorldTransform(poseOf(c.transform(), rec.center));
        object->setInterpolationWorldTransform(object->getWorldTransform());
        object->setUserPointer(&rec.owner);
        object->setFriction(c.friction);
        object->setRestitution(c.bounciness);
        int flags = object->getCollisionFlags();
        if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // What moves (with a body, or after the first move of its transform) is kinematic to
        // Bullet, so that it keeps finding contacts and wakes what it touches.
        if (rec.body || rec.moving) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            object->setActivationState(DISABLE_DEACTIVATION);
        } else {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
        }
        object->setCollisionFlags(flags);
        bullet.world->addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        if (!rec.body && !rec.moving) object->setActivationState(ISLAND_SLEEPING);
        rec.object = std::move(object);
        rec.seenVersion = c.transform().version();
        ownObjects.push_back(&rec);
    }

    void resolve(ColliderRecord& rec) {
        Collider& c = *rec.collider;
        const bool wasBad = rec.bad;
        // Nothing in Bullet may keep pointing at the shape about to be rebuilt.
        takeOutObject(rec);
        if (rec.body) {
            takeOut(*rec.body);
            markDirty(*rec.body);
        }
        BodyRecord* body = nearestBody(c);
        detachFromBody(rec); // joins again below, in the list its kind now asks for
        rec.resolved = true;
        rec.bad = false;
        // A solid turned trigger (or back) starts its touches afresh.
        if (rec.trigger != c.isTrigger) forgetPairs(&rec);
        rec.trigger = c.isTrigger;
        rec.group = c.ignoreGroup;
        rec.seenVersion = c.transform().version();
        std::string why; // set when the collider cannot be built
        if (!finitePose(c.transform()))
            why = "a transform that is not finite";
        else
            buildShapeFor(rec, body != nullptr, why);
        if (!why.empty()) {
            // One line per fault: a body whose own pose is broken speaks for its colliders.
            const bool bodySpeaks = body && !finitePose(body->body->transform());
            rec.bad = wasBad || bodySpeaks;
            reject(rec, why);
            if (!finitePose(c.transform()) &&
                std::find(waitingForPose.begin(), waitingForPose.end(), &rec) == waitingForPose.end())
                waitingForPose.push_back(&rec);
            if (rec.body) detachFromBody(rec);
            return;
        }
        if (body) {
            rec.body = body;
            (rec.trigger ? body->triggers : body->solids).push_back(&rec);
            markDirty(*body);
        }
        if (!body || rec.trigger) buildOwnObject(rec);
    }

    bool buildShapeFor(ColliderRecord& rec, bool onBody, std::string& why) {
        if (!onBody) return buildShape(rec, why);
        // A triangle mesh cannot move; a body gets the hull of the same mesh.
        ColliderShape desc = rec.collider->shape();
        if (desc.kind != ColliderShape::Kind::TriangleMesh) return buildShape(rec, why);
        if (!rec.warnedHull)
            log.warning("Physics: the mesh collider on " + quoted(*rec.collider) +
                        " moves with a rigid body, so it is simulated as its convex hull");
        rec.warnedHull = true;
        const Mesh* mesh = desc.mesh;
        if (!mesh || mesh->vertexCount() == 0) {
            why = "no mesh to take its shape from";
            return false;
        }
        const Vec3 signedScale = rec.collider->transform().lossyScale();
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vec3& p : mesh->positions()) {
            if (!finite(p)) {
                why = "a mesh with vertices that are not numbers";
                return false;
            }
            hull->addPoint(toBt(p * signedScale), false);
        }
        hull->recalcLocalAabb();
        if (mesh->vertexCount() > 32) hull->optimizeConvexHull();
        rec.shape = std::move(hull);
        rec.center = desc.center;
        rec.builtScale = signedScale;
        return true;
    }

    /// The triangles of `mesh` (every sub-mesh, in order) are the ones the shape was built from.
    static bool sameTriangles(const ColliderRecord& rec, const Mesh& mesh) {
        std::size_t k = 0;
        for (int s = 0; s < mesh.subMeshCount(); ++s)
            for (std::uint32_t i : mesh.triangles(s))
                if (k >= rec.indexData.size() || rec.indexData[k++] != static_cast<int>(i)) return false;
        return k == rec.indexData.size();
    }

    /// A vertex's smallest box in the tree's quantised units: its low corner rounded down, its
    /// high corner up, as the tree rounds a triangle's box.
    static void quantise(const btOptimizedBvh& bvh, const btScalar* q, unsigned short* out) {
        const btVector3 p(q[0], q[1], q[2]);
        bvh.quantizeWithClamp(out, p, 0);
        bvh.quantizeWithClamp(out + 3, p, 1);
    }

    /// Twelve bytes the same (three numbers, or a quantised box).
    static bool sameBits(const void* a, const void* b) {
        std::uint32_t p[3], q[3];
        std::memcpy(p, a, sizeof p);
        std::memcpy(q, b, sizeof q);
        return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
    }

    /// Every vertex quantised again, after the tree took new bounds.
    static void quantiseAll(detail::RefitIndex& x, const ColliderRecord& rec, const btOptimizedBvh& bvh) {
        const std::size_t vertices = rec.vertexData.size() / 3;
        x.quantised.assign(vertices * 8, 0);
        for (std::size_t v = 0; v < vertices; ++v) quantise(bvh, rec.vertexData.data() + 3 * v, &x.quantised[8 * v]);
    }

    /// Sets the box of `node` (its first six lanes; the rest is left) to the one around the
    /// `N` boxes given in the same layout (nodes, or vertices' quantised boxes); true when that
    /// changed it.
    template <int N>
    static bool setBoxAround(btQuantizedBvhNode& node, const void* const (&boxes)[N]) {
#if defined(__SSE2__)
        // Unsigned lanes through SSE2's signed minimum and maximum: the sign bit flipped
        // around them.
        const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
        const auto load = [&](const void* p) {
            return _mm_xor_si128(_mm_loadu_si128(static_cast<const __m128i*>(p)), flip);
        };
        __m128i low = load(boxes[0]), high = low;
        for (int i = 1; i < N; ++i) {
            const __m128i box = load(boxes[i]);
            low = _mm_min_epi16(low, box);
            high = _mm_max_epi16(high, box);
        }
        const __m128i lowLanes = _mm_setr_epi16(-1, -1, -1, 0, 0, 0, 0, 0);
        const __m128i highLanes = _mm_setr_epi16(0, 0, 0, -1, -1, -1, 0, 0);
        const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&node));
        const __m128i now = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_xor_si128(low, flip), lowLanes),
                                                      _mm_and_si128(_mm_xor_si128(high, flip), highLanes)),
                                         _mm_andnot_si128(_mm_or_si128(lowLanes, highLanes), was));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&node), now);
        return _mm_movemask_epi8(_mm_cmpeq_epi16(now, was)) != 0xFFFF;
#else
        unsigned short around[6], box[6];
        std::memcpy(around, boxes[0], sizeof around);
        for (int i = 1; i < N; ++i) {
            std::memcpy(box, boxes[i], sizeof box);
            for (int k = 0; k < 3; ++k) {
                around[k] = std::min(around[k], box[k]);
                around[k + 3] = std::max(around[k + 3], box[k + 3]);
            }
        }
        static_assert(sizeof around == sizeof node.m_quantizedAabbMin + sizeof node.m_quantizedAabbMax);
        const bool same = sameBits(around, &node);
        std::memcpy(node.m_quantizedAabbMin, around, sizeof node.m_quantizedAabbMin);
        std::memcpy(node.m_quantizedAabbMax, around + 3, sizeof node.m_quantizedAabbMax);
        return !same;
#endif
    }

    static std::unique_ptr<detail::RefitIndex> makeRefitIndex(const ColliderRecord& rec, btOptimizedBvh& bvh,
                                                              const Vec3& scale) {
        auto index = std::make_unique<detail::RefitIndex>();
        detail::RefitIndex& x = *index;
        const std::size_t vertices = rec.vertexData.size() / 3, triangles = rec.indexData.size() / 3;
        const QuantizedNodeArray& nodes = bvh.getQuantizedNodeArray();
        const int count = nodes.size() == 0 ? 0 : nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
        std::vector<int> leafOf(triangles, -1);
        x.links.assign(static_cast<std::size_t>(count), {});
        x.marks.assign((static_cast<std::size_t>(count) + 63) / 64, 0);
        x.corners.assign(static_cast<std::size_t>(count) * 3, 0);
        for (int n = 0; n < count; ++n) {
            const btQuantizedBvhNode& node = nodes[n];
            if (node.isLeafNode()) {
                const auto t = static_cast<std::size_t>(node.getTriangleIndex());
                leafOf[t] = n;
                for (std::size_t k = 0; k < 3; ++k)
                    x.corners[3 * static_cast<std::size_t>(n) + k] = rec.indexData[3 * t + k];
                continue;
            }
            const int left = n + 1;
            const int right = nodes[left].isLeafNode() ? n + 2 : n + 1 + nodes[left].getEscapeIndex();
            x.links[static_cast<std::size_t>(left)].parent = n;
            x.links[static_cast<std::size_t>(right)].parent = n;
        }
        const BvhSubtreeInfoArray& headers = bvh.getSubtreeInfoArray();
        for (int h = 0; h < headers.size(); ++h)
            if (headers[h].m_rootNodeIndex < count)
                x.links[static_cast<std::size_t>(headers[h].m_rootNodeIndex)].header = h;
        x.firstLeaf.assign(vertices + 1, 0);
        for (int v : rec.indexData) ++x.firstLeaf[static_cast<std::size_t>(v) + 1];
        for (std::size_t v = 0; v < vertices; ++v) x.firstLeaf[v + 1] += x.firstLeaf[v];
        x.leavesOf.resize(rec.indexData.size());
        std::vector<int> fill(x.firstLeaf.begin(), x.firstLeaf.end() - 1);
        for (std::size_t i = 0; i < rec.indexData.size(); ++i)
            x.leavesOf[static_cast<std::size_t>(fill[static_cast<std::size_t>(rec.indexData[i])]++)] = leafOf[i / 3];
        quantiseAll(x, rec, bvh);
        x.scale = scale;
        return index;
    }

    /// A node's box changed: its subtree header follows, and its parent is marked to be
    /// merged again. Returns the parent (-1 at the root).
    [[gnu::always_inline]] static int changed(detail::RefitIndex& x, BvhSubtreeInfoArray& headers,
                                              const QuantizedNodeArray& nodes, int n) {
        const detail::RefitIndex::Link link = x.links[static_cast<std::size_t>(n)];
        if (link.header >= 0) headers[link.header].setAabbFromQuantizeNode(nodes[n]);
        if (link.parent >= 0)
            x.marks[static_cast<std::size_t>(link.parent) >> 6] |= std::uint64_t{1} << (link.parent & 63);
        return link.parent;
    }

    /// After a static shape's vertices moved: its pairs' contacts are dropped, and the bodies
    /// over the part that moved (its old and new places, in the shape's own coordinates)
    /// wake, as what slept on it may have lost its footing.
    void wakeOver(const ColliderRecord& rec, btVector3 lo, btVector3 hi, const btVector3& lo2, const btVector3& hi2) {
        lo.setMin(lo2);
        hi.setMax(hi2);
        // The contact points found before stay where the surface was (Bullet refreshes them
        // only when the objects move): the pairs start afresh and find the new surface.
        if (btBroadphaseProxy* proxy = rec.object->getBroadphaseHandle())
            bullet.world->getPairCache()->cleanProxyFromPairs(proxy, bullet.world->getDispatcher());
        const btScalar margin = 0.05f;
        btVector3 worldLo, worldHi;
        btTransformAabb(lo, hi, margin, rec.object->getWorldTransform(), worldLo, worldHi);
        for (const auto& b : bodies) {
            if (!b->rb || b->rb->isActive()) continue;
            btVector3 bodyLo, bodyHi;
            b->rb->getAabb(bodyLo, bodyHi);
            if (TestAabbAgainstAabb2(worldLo, worldHi, bodyLo, bodyHi)) b->rb->activate(true);
        }
    }

    /// The static triangle shape follows its mesh's moved vertices in place: the vertices that
    /// differ from those last taken (compared a block at a time, with the array Bullet reads
    /// itself at a scale of one) are copied into that array; those that left their quantised
    /// box mark the tree's leaves of the triangles around them, which get their boxes again
    /// from their corners' quantised boxes, and so do the ancestors of the leaves whose boxes
    /// changed (and the subtree headers among them), deepest first, up to where a box comes
    /// out the same: every box still holds what is under it (triangleShapeFault checks it).
    /// The shape's own box widens to take them, the object's broadphase box follows, and the
    /// bodies touching it wake. A move past the range the tree measures its boxes in refits
    /// the whole tree over new bounds instead (still no new tree). A mirrored scale since the
    /// last refit, or a vertex that is not a number, makes it false: then the shape is rebuilt.
    bool refitInPlace(ColliderRecord& rec) {
        if (!rec.resolved || rec.bad || rec.body || !rec.triangles || !rec.object || !rec.shape) return false;
        const Collider& c = *rec.collider;
        const ColliderShape desc = c.shape();
        if (desc.kind != ColliderShape::Kind::TriangleMesh || !desc.mesh) return false;
        const Mesh& mesh = *desc.mesh;
        if (mesh.vertexCount() * 3 != rec.vertexData.size() || c.transform().lossyScale() != rec.builtScale)
            return false;
        if (&mesh != rec.builtMesh) {
            if (!sameTriangles(rec, mesh)) return false;
            rec.builtMesh = &mesh;
        }
        auto& shape = static_cast<detail::DentableMeshShape&>(*rec.shape);
        btOptimizedBvh* bvh = shape.getOptimizedBvh();
        if (!bvh) return false;
        const Vec3 signedScale = c.transform().lossyScale();
        if (!rec.refit) rec.refit = makeRefitIndex(rec, *bvh, signedScale);
        detail::RefitIndex& x = *rec.refit;
        // Mirrored since the last refit: every triangle turns over, built anew.
        if (x.takenKnown && signedScale != x.scale) return false;

        // Where the moved vertices are now, and where they were.
        float low[3] = {BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT}, high[3] = {-low[0], -low[1], -low[2]};
        float wasLow[3] = {low[0], low[1], low[2]}, wasHigh[3] = {high[0], high[1], high[2]};
        x.movedVertices.clear();
        const std::vector<Vec3>& positions = mesh.positions();
        btScalar* data = rec.vertexData.data();
        bool finiteAll = true;
        // At a scale of one the array holds the positions bit for bit: compared with them.
        const bool unscaled = signedScale == Vec3(1.f);
        if (!unscaled && x.taken.size() != positions.size()) x.taken.resize(positions.size());
        static_assert(sizeof(Vec3) == 3 * sizeof(btScalar));
        const auto* before = unscaled ? reinterpret_cast<const unsigned char*>(data)
                                      : reinterpret_cast<const unsigned char*>(x.taken.data());
        const auto take = [&](std::size_t i) {
            const Vec3& p = positions[i];
            if (!unscaled) x.taken[i] = p;
            const Vec3 q = p * signedScale;
            btScalar* v = data + 3 * i;
            if (q.x == v[0] && q.y == v[1] && q.z == v[2]) { // the same number (a zero's sign)
                std::memcpy(v, &q, 3 * sizeof(btScalar));
                return;
            }
            if (!finite(q)) {
                finiteAll = false;
                return;
            }
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], q[k]);
                high[k] = std::max(high[k], q[k]);
                wasLow[k] = std::min(wasLow[k], v[k]);
                wasHigh[k] = std::max(wasHigh[k], v[k]);
                v[k] = q[k];
            }
            x.movedVertices.push_back(static_cast<int>(i));
        };
        const std::size_t count = positions.size();
        if (!x.takenKnown && !unscaled) {
            // What the array was built from is not kept: this once, every vertex against it.
            for (std::size_t i = 0; i < count; ++i) take(i);
        } else {
            std::size_t b = 0;
#if defined(__SSE2__)
            // Sixteen vertices at a time: a bit for each of their numbers that is not the same.
            const auto* now = reinterpret_cast<const unsigned char*>(positions.data());
            for (; b + 16 <= count; b += 16) {
                std::uint64_t differs = 0;
                for (int j = 0; j < 12; ++j) {
                    const std::size_t at = b * sizeof(Vec3) + 16 * static_cast<std::size_t>(j);
                    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(now + at));
                    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + at));
                    const int same = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(p, q)));
                    differs |= static_cast<std::uint64_t>(same ^ 0xF) << (4 * j);
                }
                for (std::size_t last = count; differs != 0; differs &= differs - 1) {
                    const std::size_t i = b + static_cast<std::size_t>(std::countr_zero(differs)) / 3;
                    if (i == last) continue;
                    last = i;
                    take(i);
                }
            }
#else
            for (; b + 32 <= count; b += 32) {
                if (std::memcmp(&positions[b], before + b * sizeof(Vec3), 32 * sizeof(Vec3)) == 0) continue;
                for (std::size_t i = b; i < b + 32; ++i)
                    if (!sameBits(&positions[i], before + i * sizeof(Vec3))) take(i);
            }
#endif
            for (; b < count; ++b)
                if (!sameBits(&positions[b], before + b * sizeof(Vec3))) take(b);
        }
        if (!finiteAll) return false; // the rebuild names it and leaves the collider out
        x.takenKnown = true;
        x.scale = signedScale;
        if (x.movedVertices.empty()) return true;
        const btVector3 lo(low[0], low[1], low[2]), hi(high[0], high[1], high[2]);
        const btVector3 wakeLo(wasLow[0], wasLow[1], wasLow[2]), wakeHi(wasHigh[0], wasHigh[1], wasHigh[2]);
        const unsigned short first[3] = {0, 0, 0}, last[3] = {65535, 65535, 65535};
        const btVector3 rangeLo = bvh->unQuantize(first), rangeHi = bvh->unQuantize(last);
        const bool inRange = lo.x() > rangeLo.x() && lo.y() > rangeLo.y() && lo.z() > rangeLo.z() &&
                             hi.x() < rangeHi.x() && hi.y() < rangeHi.y() && hi.z() < rangeHi.z();
        if (!inRange) {
            btVector3 all0, all1;
            rec.triangles->calculateAabbBruteForce(all0, all1);
            shape.refitTree(all0, all1);
            quantiseAll(x, rec, *bvh);
            bullet.world->updateSingleAabb(rec.object.get());
            wakeOver(rec, wakeLo, wakeHi, lo, hi);
            return true;
        }

        // The leaves of the triangles around the vertices that left their quantised box,
        // marked; then taken in the order they lie in memory.
        unsigned short* quantised = x.quantised.data();
        std::size_t lowWord = x.marks.size(), highWord = 0;
#if defined(__SSE2__)
        // Bullet's quantising, four lanes at once and the same arithmetic: clamped to the
        // tree's range, measured from its low corner in its units, truncated; the low corner
        // made even and the high one (one more) odd.
        const auto lanes = [](const btVector3& v) { return _mm_setr_ps(v.x(), v.y(), v.z(), 0.f); };
        const __m128 rangeLow = lanes(detail::TreeUnits::low(*bvh)), rangeHigh = lanes(detail::TreeUnits::high(*bvh));
        const __m128 units = lanes(detail::TreeUnits::scale(*bvh));
        const __m128i bias = _mm_set1_epi32(32768), unbias = _mm_set1_epi16(static_cast<short>(0x8000));
        const __m128i lowLanes = _mm_setr_epi16(-1, -1, -1, 0, 0, 0, 0, 0);
        const __m128i highLanes = _mm_setr_epi16(0, 0, 0, -1, -1, -1, 0, 0);
#endif
        for (int m : x.movedVertices) {
            const auto vertex = static_cast<std::size_t>(m);
            unsigned short* was = quantised + 8 * vertex;
#if defined(__SSE2__)
            const btScalar* q = data + 3 * vertex;
            const __m128 v = _mm_mul_ps(
                _mm_sub_ps(_mm_min_ps(_mm_max_ps(_mm_setr_ps(q[0], q[1], q[2], 0.f), rangeLow), rangeHigh), rangeLow),
                units);
            const __m128i down = _mm_and_si128(_mm_cvttps_epi32(v), _mm_set1_epi32(0xFFFE));
            const __m128i up = _mm_or_si128(_mm_cvttps_epi32(_mm_add_ps(v, _mm_set1_ps(1.f))), _mm_set1_epi32(1));
            // Sixteen bits each, through the signed pack: low x y z, -, high x y z, -.
            const __m128i packed =
                _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(down, bias), _mm_sub_epi32(up, bias)), unbias);
            const __m128i box =
                _mm_or_si128(_mm_and_si128(packed, lowLanes), _mm_and_si128(_mm_srli_si128(packed, 2), highLanes));
            const __m128i kept = _mm_loadu_si128(reinterpret_cast<const __m128i*>(was));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(box, kept)) == 0xFFFF) continue; // no box around it changes
            _mm_storeu_si128(reinterpret_cast<__m128i*>(was), box);
#else
            unsigned short now[6];
            quantise(*bvh, data + 3 * vertex, now);
            static_assert(sizeof now == 3 * sizeof(std::uint32_t));
            if (sameBits(now, was)) continue; // no box around it changes
            std::memcpy(was, now, sizeof now);
#endif
            for (int k = x.firstLeaf[vertex]; k < x.firstLeaf[vertex + 1]; ++k) {
                const int leaf = x.leavesOf[static_cast<std::size_t>(k)];
                if (leaf < 0) continue;
                const std::size_t word = static_cast<std::size_t>(leaf) >> 6;
                x.marks[word] |= std::uint64_t{1} << (leaf & 63);
                lowWord = std::min(lowWord, word);
                highWord = std::max(highWord, word);
            }
        }
        QuantizedNodeArray& nodes = bvh->getQuantizedNodeArray();
        BvhSubtreeInfoArray& headers = bvh->getSubtreeInfoArray();
        int deepest = -1; // the highest index of a node to merge again
        for (std::size_t word = lowWord; word <= highWord && word < x.marks.size(); ++word) {
            // The word's leaves taken from a copy: a parent marked on the way sits below the
            // leaf that marked it and waits, marked, for the pass over ancestors.
            std::uint64_t bits = x.marks[word];
            x.marks[word] = 0;
            for (; bits != 0; bits &= bits - 1) {
                const int leaf = static_cast<int>(word * 64) + std::countr_zero(bits);
                btQuantizedBvhNode& node = nodes[leaf];
                if (!node.isLeafNode()) continue;
                const int* corner = x.corners.data() + 3 * static_cast<std::size_t>(leaf);
                const void* const around[3] = {quantised + 8 * static_cast<std::size_t>(corner[0]),
                                               quantised + 8 * static_cast<std::size_t>(corner[1]),
                                               quantised + 8 * static_cast<std::size_t>(corner[2])};
                if (setBoxAround(node, around)) deepest = std::max(deepest, changed(x, headers, nodes, leaf));
            }
        }
        // What is marked now are ancestors. Children sit after their parents in the array:
        // walking it backwards is bottom-up, and a node whose box came out the same leaves
        // its ancestors as they are.
        for (int word = deepest >> 6; deepest >= 0 && word >= 0; --word) {
            const auto w = static_cast<std::size_t>(word);
            // A parent marked on the way may sit in this same word, below: taken in turn.
            for (std::uint64_t bits = x.marks[w]; bits != 0; bits = x.marks[w]) {
                const int bit = 63 - std::countl_zero(bits);
                const int n = word * 64 + bit;
                x.marks[w] = bits & ~(std::uint64_t{1} << bit);
                btQuantizedBvhNode& node = nodes[n];
                const btQuantizedBvhNode& left = nodes[n + 1];
                const btQuantizedBvhNode& right = nodes[left.isLeafNode() ? n + 2 : n + 1 + left.getEscapeIndex()];
                const void* const children[2] = {&left, &right};
                if (setBoxAround(node, children)) changed(x, headers, nodes, n);
            }
        }
        shape.widenBox(lo, hi);
        bullet.world->updateSingleAabb(rec.object.get());
        wakeOver(rec, wakeLo, wakeHi, lo, hi); // what rests there may have lost its footing
        return true;
    }

    // --- bodies ----------------------------------------------------------------------------

    /// Builds the body from its colliders and puts it in the world (or leaves it out, with a line).
    void rebuild(BodyRecord& rec, bool fromStep) {
        takeOut(rec);
        rec.dirty = false;
        RigidBody& b = *rec.body;
        const Transform& tf = b.transform();
        rec.mass = b.mass;
        rec.kinematic = b.isKinematic;
        rec.gravity = b.useGravity;
        rec.drag = b.drag;
        rec.angularDrag = b.angularDrag;
        rec.seenVersion = tf.version();
        rec.builtScale = tf.lossyScale();
        if (!finitePose(tf)) {
            reject(rec, "a transform that is not finite");
            return;
        }
        if (rec.solids.empty() && rec.triggers.empty()) {
            // Components of one object wake one after another: only the step judges. A body
            // whose colliders are only switched off for now (an iron's contacts while it is
            // lifted) waits quietly for one to come back.
            if (!fromStep)
                rec.dirty = true;
            else if (b.object().getComponentsInChildren<Collider>(true).empty())
                reject(rec, "no collider");
            return;
        }
        if (!rec.kinematic && !(std::isfinite(rec.mass) && rec.mass > 0.f)) {
            reject(rec, "a mass that is not a positive number");
            return;
        }
        rec.bad = false;
        rec.group = rec.solids.empty() ? 0 : rec.solids.front()->group;
        for (ColliderRecord* s : rec.solids)
            if (s->group != rec.group) rec.group = 0;

        // Only triggers: the body is an empty compound that carries them along.
        const ColliderRecord* first = rec.solids.empty() ? nullptr : rec.solids.front();
        rec.simpleShape =
            first && rec.solids.size() == 1 && &first->collider->object() == &b.object() && first->center == Vec3(0.f);
        btCollisionShape* shape = first ? first->shape.get() : nullptr;
        if (!rec.simpleShape) {
            rec.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(rec.solids.size()));
            for (ColliderRecord* s : rec.solids) {
                s->childIndex = rec.compound->getNumChildShapes();
                s->seenVersion = s->collider->transform().version();
                rec.compound->addChildShape(relativePose(s->collider->transform(), tf, s->center), s->shape.get());
            }
            shape = rec.compound.get();
        } else {
            rec.solids.front()->childIndex = 0;
        }

        const btScalar mass = rec.kinematic ? 0.f : rec.mass;
        btVector3 inertia(0, 0, 0);
        if (!rec.kinematic) {
            if (first)
                shape->calculateLocalInertia(mass, inertia);
            else
                inertia = btVector3(1, 1, 1) * (0.1f * mass);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = poseOf(tf);
        if (first) {
            info.m_friction = first->collider->friction;
            info.m_restitution = first->collider->bounciness;
        }
        info.m_linearDamping = std::clamp(rec.drag, 0.f, 1.f);
        info.m_angularDamping = std::clamp(rec.angularDrag, 0.f, 1.f);
        rec.rb = std::make_unique<btRigidBody>(info);
        btRigidBody& rb = *rec.rb;
        rb.setUserPointer(&rec.owner);
        if (rec.kinematic) {
            rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb.setActivationState(DISABLE_DEACTIVATION);
        }
        if (!rec.gravity) rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        bullet.world->addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        if (!rec.gravity) rb.setGravity(btVector3(0, 0, 0));
        if (!rec.kinematic) {
            rb.setLinearVelocity(toBt(b.savedVelocity));
            rb.setAngularVelocity(toBt(b.savedAngularVelocity));
            if (b.savedSleeping) rb.setActivationState(ISLAND_SLEEPING);
        }
        b.savedVelocity = b.savedAngularVelocity = Vec3(0.f);
        b.savedSleeping = false;
        // Triggers that move with it are kinematic objects of their own.
        for (ColliderRecord* t : rec.triggers)
            if (!t->object && !t->bad) buildOwnObject(*t);
    }

    /// Applies fields changed since the body was built.
    void applyFields(BodyRecord& rec) {
        RigidBody& b = *rec.body;
        if (b.isKinematic != rec.kinematic || b.useGravity != rec.gravity || !sameFloat(b.mass, rec.mass)) {
            rec.bad = false; // a new attempt, judged afresh
            rebuild(rec, false);
            if (rec.dirty) topologyDirty = true;
            return;
        }
        if (rec.rb && (b.drag != rec.drag || b.angularDrag != rec.angularDrag)) {
            rec.drag = b.drag;
            rec.angularDrag = b.angularDrag;
            rec.rb->setDamping(std::clamp(rec.drag, 0.f, 1.f), std::clamp(rec.angularDrag, 0.f, 1.f));
        }
    }

    /// Takes in every change of membership; at a step, bodies without colliders are judged.
    void flushTopology(bool fromStep) {
        if (!topologyDirty) return;
        for (std::size_t i = 0; i < colliders.size(); ++i)
            if (!colliders[i]->resolved) resolve(*colliders[i]);
        bool waiting = false;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            if (bodies[i]->dirty) rebuild(*bodies[i], fromStep);
            waiting = waiting || bodies[i]->dirty;
        }
        topologyDirty = waiting;
    }

    BodyRecord* ready(const RigidBody& b) {
        flushTopology(false);
        BodyRecord* rec = recordOf(b);
        if (rec) applyFields(*rec);
        return rec;
    }

    // --- the step --------------------------------------------------------------------------

    /// Follows transforms that moved: static colliders, triggers and kinematic bodies move;
    /// dynamic bodies are teleported; a changed scale rebuilds the shape.
    void followTransforms() {
        for (std::size_t i = 0; i < waitingForPose.size();) {
            ColliderRecord& rec = *waitingForPose[i];
            const Transform& tf = rec.collider->transform();
            if (tf.version() != rec.seenVersion && finitePose(tf)) {
                waitingForPose.erase(waitingForPose.begin() + static_cast<std::ptrdiff_t>(i));
                markUnresolved(rec);
            } else {
                rec.seenVersion = tf.version();
                ++i;
            }
        }
        for (std::size_t i = 0; i < ownObjects.size(); ++i) {
            ColliderRecord& rec = *ownObjects[i];
            const Transform& tf = rec.collider->transform();
            if (tf.version() == rec.seenVersion) continue;
            rec.seenVersion = tf.version();
            // Broken, rescaled or moved under a body: rebuilt (or left out with its line) below.
            if (!finitePose(tf) || !sameScale(tf.lossyScale(), rec.builtScale) ||
                nearestBody(*rec.collider) != rec.body) {
                markUnresolved(rec);
                continue;
            }
            btCollisionObject& object = *rec.object;
            if (!rec.body && !rec.moving) {
                rec.moving = true;
                object.setCollisionFlags((object.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                         btCollisionObject::CF_KINEMATIC_OBJECT);
                object.forceActivationState(DISABLE_DEACTIVATION);
            }
            // Kinematic now, so the step updates its box.
            object.setWorldTransform(poseOf(tf, rec.center));
        }
        for (auto& bodyPtr : bodies) {
            BodyRecord& rec = *bodyPtr;
            applyFields(rec);
            if (!rec.rb) {
                // Left out for a pose that was not finite: back in once it is.
                if (rec.bad && rec.body->transform().version() != rec.seenVersion &&
                    finitePose(rec.body->transform())) {
                    rec.bad = false;
                    markDirty(rec);
                }
                continue;
            }
            btRigidBody& rb = *rec.rb;
            const Transform& tf = rec.body->transform();
            if (tf.version() != rec.seenVersion) {
                rec.seenVersion = tf.version();
                if (!finitePose(tf)) {
                    reject(rec, "a transform that is not finite");
                    takeOut(rec);
                    continue;
                }
                if (!sameScale(tf.lossyScale(), rec.builtScale)) {
                    for (ColliderRecord* s : rec.solids) markUnresolved(*s);
                    continue;
                }
                const btTransform pose = poseOf(tf);
                rb.setWorldTransform(pose);
                // Awake (kinematic bodies always are), so the step updates its box.
                if (!rec.kinematic) {
                    rb.setInterpolationWorldTransform(pose);
                    rb.activate(true);
                }
            }
            if (!rec.simpleShape && rec.compound) {
                // Children moved on the body (a collider tweened on a kinematic iron).
                bool moved = false;
                for (ColliderRecord* s : rec.solids) {
                    const Transform& ctf = s->collider->transform();
                    if (ctf.version() == s->seenVersion) continue;
                    s->seenVersion = ctf.version();
                    if (nearestBody(*s->collider) != &rec) {
                        markUnresolved(*s); // moved out from under this body
                        continue;
                    }
                    // Worked out from the local poses in between, so the body's own moves
                    // leave it exactly as it was.
                    const btTransform local = relativePose(ctf, tf, s->center);
                    const btTransform& old = rec.compound->getChildTransform(s->childIndex);
                    if (local.getOrigin() != old.getOrigin() || local.getBasis() != old.getBasis()) {
                        if (!sameScale(ctf.lossyScale(), s->builtScale)) {
                            markUnresolved(*s);
                            continue;
                        }
                        rec.compound->updateChildTransform(s->childIndex, local, false);
                        moved = true;
                    }
                }
                if (moved) {
                    rec.compound->recalculateLocalAabb();
                    rb.activate(true);
                }
            }
            if (!rec.kinematic) {
                rec.stepLinear = rb.getLinearVelocity();
                rec.stepAngular = rb.getAngularVelocity();
            }
        }
    }

    static const btCollisionObject* bulletObject(const ColliderRecord& rec) {
        if (rec.object) return rec.object.get();
        return rec.body ? rec.body->rb.get() : nullptr;
    }

    /// Velocity of a side at a world point, as it came into the step.
    static btVector3 velocityAt(const ObjectOwner& owner, const btVector3& point) {
        const BodyRecord* body = owner.body ? owner.body : owner.collider->body;
        if (!body || !body->rb) return {0, 0, 0};
        const btRigidBody& rb = *body->rb;
        const btVector3 arm = point - rb.getCenterOfMassPosition();
        if (body->kinematic) return rb.getLinearVelocity() + rb.getAngularVelocity().cross(arm);
        return body->stepLinear + body->stepAngular.cross(arm);
    }

    static ColliderRecord* colliderAt(const ObjectOwner& owner, int index) {
        if (owner.collider) return owner.collider;
        const BodyRecord& body = *owner.body;
        if (body.solids.empty()) return nullptr;
        if (index >= 0 && static_cast<std::size_t>(index) < body.solids.size())
            return body.solids[static_cast<std::size_t>(index)];
        return body.solids.front();
    }

    /// Reads the step's manifolds: new touches become pending entries, old ones are kept.
    void collectContacts() {
        pending.clear();
        btCollisionDispatcher& dispatcher = *bullet.dispatcher;
        const int count = dispatcher.getNumManifolds();
        struct Group {
            ColliderRecord* a;
            ColliderRecord* b;
            bool close;
            int first;
            int last;
        };
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int n = m->getNumContacts();
            if (n == 0) continue;
            const btCollisionObject* objA = m->getBody0();
            const btCollisionObject* objB = m->getBody1();
            if (!objA->isActive() && !objB->isActive()) continue; // a sleeping pair: nothing changes
            const auto* ownerA = static_cast<const ObjectOwner*>(objA->getUserPointer());
            const auto* ownerB = static_cast<const ObjectOwner*>(objB->getUserPointer());
            if (!ownerA || !ownerB) continue;
            // Split the points by the pair of colliders they belong to (compound children).
            Group groups[4];
            int groupCount = 0;
            for (int p = 0; p < n; ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                ColliderRecord* a = colliderAt(*ownerA, pt.m_index0);
                ColliderRecord* b = colliderAt(*ownerB, pt.m_index1);
                if (!a || !b) continue;
                int g = 0;
                while (g < groupCount && (groups[g].a != a || groups[g].b != b)) ++g;
                if (g == groupCount) {
                    if (groupCount == 4) continue;
                    groups[groupCount++] = {a, b, false, p, p};
                }
                groups[g].close = groups[g].close || pt.getDistance() <= touchSlop;
                groups[g].last = p;
            }
            for (int g = 0; g < groupCount; ++g) {
                Group& grp = groups[g];
                const bool swap = grp.a > grp.b;
                const PairKey key{swap ? grp.b : grp.a, swap ? grp.a : grp.b};
                auto it = touching.find(key);
                if (it != touching.end()) {
                    it->second.lastStep = steps;
                    continue;
                }
                if (!grp.close) continue;
                touching.emplace(key, PairState{steps});
                PendingContact contact;
                contact.a = grp.a->collider;
                contact.serialA = grp.a->serial;
                contact.b = grp.b->collider;
                contact.serialB = grp.b->serial;
                contact.trigger = grp.a->trigger || grp.b->trigger;
                bool velocityTaken = false;
                for (int p = grp.first; p <= grp.last; ++p) {
                    const btManifoldPoint& pt = m->getContactPoint(p);
                    if (colliderAt(*ownerA, pt.m_index0) != grp.a || colliderAt(*ownerB, pt.m_index1) != grp.b)
                        continue;
                    const btVector3 at = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
                    if (!velocityTaken) {
                        contact.relativeVelocity = fromBt(velocityAt(*ownerB, at) - velocityAt(*ownerA, at));
                        velocityTaken = true;
                    }
                    if (!contact.trigger)
                        contact.points.push_back(
                            {fromBt(at), fromBt(pt.m_normalWorldOnB), grp.a->collider, grp.b->collider});
                }
                pending.push_back(std::move(contact));
            }
        }
        // Touches that no manifold carried for two steps have ended, unless both sides sleep.
        // (Bullet drops a compound child's manifold for a single step now and then while it
        // rests; that is not a new touch.)
        std::erase_if(touching, [this](const auto& entry) {
            if (entry.second.lastStep + 1 >= steps) return false;
            const btCollisionObject* a = bulletObject(*entry.first.a);
            const btCollisionObject* b = bulletObject(*entry.first.b);
            return !a || !b || a->isActive() || b->isActive();
        });
    }

    void writeBack() {
        for (auto& bodyPtr : bodies) {
            BodyRecord& rec = *bodyPtr;
            if (!rec.rb || rec.kinematic || !rec.rb->isActive()) continue;
            const btTransform& pose = rec.rb->getWorldTransform();
            const Vec3 position = fromBt(pose.getOrigin());
            const Quat rotation = fromBt(pose.getRotation());
            if (!finite(position) || !finite(rotation)) continue;
            Transform& tf = rec.body->transform();
            const Transform* parent = tf.parent();
            if (!parent || parent->localToWorld() == Mat4(1.f)) {
                // At the root, or under a holder at the origin (a burst's pieces): no inverse.
                tf.setLocalPosition(position);
                tf.setLocalRotation(rotation);
            } else {
                tf.setPosition(position);
                tf.setRotation(rotation);
            }
            rec.seenVersion = tf.version();
        }
    }

    bool alive(const Collider* c, std::uint32_t serial) const {
        if (c->serial != serial) return false;
        const ColliderRecord* rec = recordOf(*c);
        return rec && !rec->bad && !c->object().isDestroying() && c->isActiveAndEnabled();
    }

    /// The objects whose components hear about a collider's contacts: its own, and its body's.
    void receivers(const Collider& c, SceneObject* out[2]) const {
        out[0] = &c.object();
        out[1] = nullptr;
        if (RigidBody* b = bodyFor(c))
            if (&b->object() != out[0]) out[1] = &b->object();
    }

    RigidBody* bodyFor(const Collider& c) const {
        const ColliderRecord* rec = recordOf(c);
        return rec && rec->body ? rec->body->body : nullptr;
    }

    template <class Call>
    void tell(const PendingContact& e, bool sideA, Call&& call) {
        const Collider* self = sideA ? e.a : e.b;
        SceneObject* objects[2];
        receivers(*self, objects);
        for (SceneObject* o : objects) {
            if (!o) continue;
            for (std::size_t i = 0; i < o->components().size(); ++i) {
                if (!alive(e.a, e.serialA) || !alive(e.b, e.serialB)) return;
                Component* comp = o->components()[i].get();
                if (comp->isActiveAndEnabled()) call(*comp);
            }
        }
    }

    void deliver() {
        // Callbacks may switch objects off or destroy them; each entry checks both sides again.
        std::vector<PendingContact> due;
        due.swap(pending);
        for (const PendingContact& e : due) {
            if (!alive(e.a, e.serialA) || !alive(e.b, e.serialB)) continue;
            if (e.trigger) {
                tell(e, true, [&](Component& c) { c.onTriggerEnter(*e.b); });
                tell(e, false, [&](Component& c) { c.onTriggerEnter(*e.a); });
                continue;
            }
            Collision forA;
            forA.other = &e.b->object();
            forA.collider = e.b;
            forA.rigidBody = bodyFor(*e.b);
            forA.relativeVelocity = e.relativeVelocity;
            forA.contacts = e.points;
            tell(e, true, [&](Component& c) { c.onCollisionEnter(forA); });
            if (!alive(e.a, e.serialA) || !alive(e.b, e.serialB)) continue;
            Collision forB;
            forB.other = &e.a->object();
            forB.collider = e.a;
            forB.rigidBody = bodyFor(*e.a);
            forB.relativeVelocity = -e.relativeVelocity;
            forB.contacts.reserve(e.points.size());
            for (const ContactPoint& p : e.points)
                forB.contacts.push_back({p.point, -p.normal, p.otherCollider, p.thisCollider});
            tell(e, false, [&](Component& c) { c.onCollisionEnter(forB); });
        }
    }

    void step(float dt) {
        ++steps;
        flushTopology(true);
        followTransforms();
        flushTopology(true); // what the moves asked to rebuild
        if (bullet.world->getNumCollisionObjects() == 0) {
            touching.clear();
            return;
        }
        bullet.world->stepSimulation(dt, 0);
        collectContacts();
        writeBack();
        deliver();
    }
};

PhysicsWorld::PhysicsWorld(Log& log) : impl(std::make_unique<Impl>(log, this)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return fromBt(impl->bullet.world->getGravity()); }
void PhysicsWorld::setGravity(const Vec3& g) { impl->bullet.world->setGravity(toBt(g)); }
void PhysicsWorld::step(float dt) { impl->step(dt); }
std::uint64_t PhysicsWorld::stepCount() const { return impl->steps; }
std::size_t PhysicsWorld::objectCount() const {
    impl->flushTopology(false);
    return static_cast<std::size_t>(impl->bullet.world->getNumCollisionObjects());
}

void PhysicsWorld::add(Collider& collider) { impl->addCollider(collider, *this); }
void PhysicsWorld::remove(Collider& collider) { impl->removeCollider(collider); }
void PhysicsWorld::add(RigidBody& body) { impl->addBody(body, *this); }
void PhysicsWorld::remove(RigidBody& body) { impl->removeBody(body); }

void PhysicsWorld::shapeChanged(Collider& collider) {
    if (ColliderRecord* rec = impl->recordOf(collider)) {
        impl->wakeTouching(rec); // what rests on the old shape must find the new one
        rec->bad = false;
        impl->markUnresolved(*rec);
    }
}

void PhysicsWorld::verticesMoved(Collider& collider) {
    ColliderRecord* rec = impl->recordOf(collider);
    if (!rec) return;
    impl->flushTopology(false);
    if (impl->refitInPlace(*rec)) return;
    impl->wakeTouching(rec);
    rec->bad = false;
    impl->markUnresolved(*rec);
}

std::string PhysicsWorld::triangleShapeFault(const Collider& collider) const {
    impl->flushTopology(false);
    const ColliderRecord* rec = impl->recordOf(collider);
    if (!rec || rec->bad || !rec->resolved || rec->body || !rec->triangles || !rec->shape)
        return "not a static triangle shape in the world";
    const ColliderShape desc = collider.shape();
    if (!desc.mesh) return "no mesh";
    const Vec3 scale = collider.transform().lossyScale();
    const std::vector<Vec3>& positions = desc.mesh->positions();
    if (positions.size() * 3 != rec->vertexData.size()) return "another vertex count";
    const btScalar* v = rec->vertexData.data();
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Vec3 q = positions[i] * scale;
        if (q.x != v[3 * i] || q.y != v[3 * i + 1] || q.z != v[3 * i + 2])
            return "vertex " + std::to_string(i) + " not as the mesh has it";
    }
    auto& shape = static_cast<detail::DentableMeshShape&>(*rec->shape); // Bullet reads it without a const
    for (std::size_t i = 0; i < positions.size(); ++i)
        for (int k = 0; k < 3; ++k)
            if (!(v[3 * i + k] >= shape.getLocalAabbMin()[k] && v[3 * i + k] <= shape.getLocalAabbMax()[k]))
                return "vertex " + std::to_string(i) + " outside the shape's box";
    btOptimizedBvh* bvh = shape.getOptimizedBvh();
    if (!bvh) return "no tree";
    // What the refits keep of each vertex: its box as the tree quantises it now.
    if (const detail::RefitIndex* x = rec->refit.get())
        for (std::size_t i = 0; i < positions.size(); ++i) {
            unsigned short box[6];
            Impl::quantise(*bvh, v + 3 * i, box);
            if (!std::equal(box, box + 6, x->quantised.begin() + static_cast<std::ptrdiff_t>(8 * i)))
                return "vertex " + std::to_string(i) + " kept in another quantised box";
        }
    QuantizedNodeArray& nodes = bvh->getQuantizedNodeArray();
    const int count = nodes.size() == 0 ? 0 : nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
    const auto holds = [](const unsigned short* lo, const unsigned short* hi, const unsigned short* innerLo,
                          const unsigned short* innerHi) {
        for (int k = 0; k < 3; ++k)
            if (lo[k] > innerLo[k] || hi[k] < innerHi[k]) return false;
        return true;
    };
    for (int n = 0; n < count; ++n) {
        const btQuantizedBvhNode& node = nodes[n];
        if (node.isLeafNode()) {
            const int* corner = rec->indexData.data() + 3 * static_cast<std::size_t>(node.getTriangleIndex());
            btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi(-lo);
            for (int k = 0; k < 3; ++k) {
                const btScalar* p = v + 3 * static_cast<std::size_t>(corner[k]);
                lo.setMin(btVector3(p[0], p[1], p[2]));
                hi.setMax(btVector3(p[0], p[1], p[2]));
            }
            unsigned short qlo[3], qhi[3];
            bvh->quantizeWithClamp(qlo, lo, 0);
            bvh->quantizeWithClamp(qhi, hi, 1);
            if (!holds(node.m_quantizedAabbMin, node.m_quantizedAabbMax, qlo, qhi))
                return "leaf " + std::to_string(n) + " does not hold its triangle";
            continue;
        }
        const btQuantizedBvhNode& left = nodes[n + 1];
        const btQuantizedBvhNode& right = nodes[left.isLeafNode() ? n + 2 : n + 1 + left.getEscapeIndex()];
        for (const btQuantizedBvhNode* child : {&left, &right})
            if (!holds(node.m_quantizedAabbMin, node.m_quantizedAabbMax, child->m_quantizedAabbMin,
                       child->m_quantizedAabbMax))
                return "node " + std::to_string(n) + " does not hold its children";
    }
    BvhSubtreeInfoArray& headers = bvh->getSubtreeInfoArray();
    for (int h = 0; h < headers.size(); ++h) {
        const btQuantizedBvhNode& root = nodes[headers[h].m_rootNodeIndex];
        if (!holds(headers[h].m_quantizedAabbMin, headers[h].m_quantizedAabbMax, root.m_quantizedAabbMin,
                   root.m_quantizedAabbMax))
            return "subtree header " + std::to_string(h) + " does not hold its root";
    }
    return {};
}

bool PhysicsWorld::inWorld(const Collider& collider) const {
    impl->flushTopology(false);
    const ColliderRecord* rec = impl->recordOf(collider);
    if (!rec || rec->bad || !rec->resolved) return false;
    if (rec->object) return true;
    return rec->body && rec->body->rb;
}

bool PhysicsWorld::inWorld(const RigidBody& body) const {
    const BodyRecord* rec = impl->ready(body);
    return rec && rec->rb;
}

RigidBody* PhysicsWorld::bodyOf(const Collider& collider) const {
    impl->flushTopology(false);
    return impl->bodyFor(collider);
}

void PhysicsWorld::addForce(RigidBody& body, const Vec3& force, int mode) {
    BodyRecord* rec = impl->ready(body);
    if (!rec || rec->kinematic || !finite(force)) return;
    if (!rec->rb) {
        // Out of the world: what changes velocity at once is kept for when it enters.
        if (mode == static_cast<int>(ForceMode::Impulse) && body.mass > 0.f) body.savedVelocity += force / body.mass;
        if (mode == static_cast<int>(ForceMode::VelocityChange)) body.savedVelocity += force;
        return;
    }
    btRigidBody& rb = *rec->rb;
    const btVector3 f = toBt(force);
    switch (static_cast<ForceMode>(mode)) {
    case ForceMode::Force: rb.applyCentralForce(f); break;
    case ForceMode::Acceleration: rb.applyCentralForce(f * rec->mass); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + f); break;
    }
    rb.activate(true);
}

void PhysicsWorld::addTorque(RigidBody& body, const Vec3& torque, int mode) {
    BodyRecord* rec = impl->ready(body);
    if (!rec || rec->kinematic || !rec->rb || !finite(torque)) return;
    btRigidBody& rb = *rec->rb;
    const btVector3 t = toBt(torque);
    btMatrix3x3 inertia = rb.getInvInertiaTensorWorld();
    const bool invertible = std::abs(inertia.determinant()) > 1e-12f;
    switch (static_cast<ForceMode>(mode)) {
    case ForceMode::Force: rb.applyTorque(t); break;
    case ForceMode::Acceleration:
        if (invertible) rb.applyTorque(inertia.inverse() * t);
        break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + t); break;
    }
    rb.activate(true);
}

Vec3 PhysicsWorld::velocity(const RigidBody& body) const {
    const BodyRecord* rec = impl->ready(body);
    if (rec && rec->rb) return fromBt(rec->rb->getLinearVelocity());
    return body.savedVelocity;
}

void PhysicsWorld::setVelocity(RigidBody& body, const Vec3& v) {
    BodyRecord* rec = impl->ready(body);
    if (!finite(v) || (rec && rec->kinematic)) return;
    if (rec && rec->rb) {
        rec->rb->setLinearVelocity(toBt(v));
        rec->rb->activate(true);
    } else {
        body.savedVelocity = v;
    }
}

Vec3 PhysicsWorld::angularVelocity(const RigidBody& body) const {
    const BodyRecord* rec = impl->ready(body);
    if (rec && rec->rb) return fromBt(rec->rb->getAngularVelocity());
    return body.savedAngularVelocity;
}

void PhysicsWorld::setAngularVelocity(RigidBody& body, const Vec3& w) {
    BodyRecord* rec = impl->ready(body);
    if (!finite(w) || (rec && rec->kinematic)) return;
    if (rec && rec->rb) {
        rec->rb->setAngularVelocity(toBt(w));
        rec->rb->activate(true);
    } else {
        body.savedAngularVelocity = w;
    }
}

BodyMotion PhysicsWorld::motion(const RigidBody& body) const {
    const BodyRecord* rec = impl->ready(body);
    if (!rec || !rec->rb)
        return {body.transform().position(), body.transform().rotation(), body.savedVelocity, body.savedAngularVelocity,
                body.savedSleeping};
    const btRigidBody& rb = *rec->rb;
    const btTransform& pose = rb.getWorldTransform();
    return {fromBt(pose.getOrigin()), fromBt(pose.getRotation()), fromBt(rb.getLinearVelocity()),
            fromBt(rb.getAngularVelocity()), rb.getActivationState() == ISLAND_SLEEPING};
}

bool PhysicsWorld::isSleeping(const RigidBody& body) const {
    const BodyRecord* rec = impl->ready(body);
    if (rec && rec->rb) return rec->rb->getActivationState() == ISLAND_SLEEPING;
    return body.savedSleeping;
}

void PhysicsWorld::wakeUp(RigidBody& body) {
    BodyRecord* rec = impl->ready(body);
    if (rec && rec->rb) rec->rb->activate(true);
    body.savedSleeping = false;
}

void PhysicsWorld::sleep(RigidBody& body) {
    BodyRecord* rec = impl->ready(body);
    if (rec && rec->rb && !rec->kinematic) {
        rec->rb->setLinearVelocity(btVector3(0, 0, 0));
        rec->rb->setAngularVelocity(btVector3(0, 0, 0));
        rec->rb->forceActivationState(ISLAND_SLEEPING);
    } else if (!rec || !rec->rb) {
        body.savedVelocity = body.savedAngularVelocity = Vec3(0.f);
        body.savedSleeping = true;
    }
}

} // namespace platform
