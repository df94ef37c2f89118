#pragma once
// Transform: position, rotation and scale of one SceneObject, relative to its parent.
//
// Contract: every SceneObject owns exactly one Transform; parents and children are the
// objects' hierarchy. Local values are stored; world values are derived and cached until
// something above changes. Rotations are unit quaternions; Euler angles follow Math.h.
// Main thread only.

#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return owner; }

    // Local pose, relative to the parent (to the world for a root).
    const Vec3& localPosition() const { return localPos; }
    void setLocalPosition(const Vec3& p);
    const Quat& localRotation() const { return localRot; }
    void setLocalRotation(const Quat& q);
    Vec3 localEulerAngles() const { return quatToEuler(localRot); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(eulerToQuat(degrees)); }
    const Vec3& localScale() const { return localScl; }
    void setLocalScale(const Vec3& s);

    // World pose.
    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(eulerToQuat(degrees)); }
    /// World scale as far as a scale can be read from a possibly skewed matrix.
    Vec3 lossyScale() const;

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const;

    /// Local +z, +x and +y in world space.
    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;

    /// Moves by a world-space offset.
    void translate(const Vec3& worldOffset) { setPosition(position() + worldOffset); }
    /// Turns by Euler degrees about the object's own axes.
    void rotate(const Vec3& degrees) { setLocalRotation(localRot * eulerToQuat(degrees)); }
    /// Turns so that forward points at `target`.
    void lookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));

    // Hierarchy.
    Transform* parent() const { return parentTf; }
    /// Reparents (nullptr: to the root). With `keepWorldPose` the object stays where it is in
    /// the world; otherwise its local values are kept and it moves with the new parent.
    /// Refuses (asserts) to make an object its own ancestor.
    void setParent(Transform* newParent, bool keepWorldPose = true);
    const std::vector<Transform*>& children() const { return kids; }
    int childCount() const { return static_cast<int>(kids.size()); }
    Transform* child(int index) const { return kids.at(static_cast<size_t>(index)); }
    /// A direct child by object name, or nullptr. A path "a/b" walks down.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;
    int siblingIndex() const;

    /// Bumped whenever the world pose of this transform may have changed (backends and caches).
    unsigned long long version() const { return changeVersion; }

private:
    friend class SceneObject;
    friend class Scene;
    void markDirty();
    void detachFromParent();
    /// A world point in this transform's space, finite even when a scale is zero.
    Vec3 pointToLocal(const Vec3& world) const;

    SceneObject& owner;
    Transform* parentTf = nullptr;
    std::vector<Transform*> kids;
    Vec3 localPos{0.f};
    Quat localRot{1.f, 0.f, 0.f, 0.f};
    Vec3 localScl{1.f};
    mutable Mat4 worldCache{1.f};
    mutable bool worldDirty = true;
    unsigned long long changeVersion = 0;
};

} // namespace platform
