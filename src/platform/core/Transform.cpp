/*
 * Keeps each node's local pose and derives its world pose on demand by walking up the parent
 * links. Setters store a local value and call markDirty, which flags the node and its descendants;
 * the next localToWorld call rebuilds the matrices that are out of date. World rotation is
 * composed from the quaternions along the chain instead of being read from the matrix, so scale
 * cannot distort it. World setters convert their argument into the parent's space and go through
 * the local ones.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/core/SceneObject.h"

namespace platform {

namespace {
// Over an axis scaled to nothing the value is kept as it is: right again at scale 1.
float safeDiv(float a, float b) { return b != 0.f ? a / b : a; }
} // namespace

void Transform::markDirty() {
    // A subtree that is already dirty has dirty descendants too, so the walk can stop there.
    ++changeVersion;
    if (worldDirty) {
        for (Transform* kid : kids)
            if (!kid->worldDirty) kid->markDirty();
        return;
    }
    worldDirty = true;
    for (Transform* kid : kids) kid->markDirty();
}

void Transform::setLocalPosition(const Vec3& p) {
    localPos = p;
    markDirty();
}

void Transform::setLocalRotation(const Quat& q) {
    localRot = glm::normalize(q);
    markDirty();
}

void Transform::setLocalScale(const Vec3& s) {
    localScl = s;
    markDirty();
}

const Mat4& Transform::localToWorld() const {
    if (worldDirty) {
        // Scale applies first, then rotation, then translation: with scale 2, no turn and position
        // (5,0,0), local (1,0,0) lands at (7,0,0).
        Mat4 local = glm::translate(Mat4(1.f), localPos) * glm::mat4_cast(localRot) * glm::scale(Mat4(1.f), localScl);
        // The recursion refreshes stale ancestors first, so a clean node never sits under a dirty
        // one; markDirty relies on that.
        worldCache = parentTf ? parentTf->localToWorld() * local : local;
        worldDirty = false;
    }
    return worldCache;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const { return Vec3(localToWorld()[3]); }

Vec3 Transform::pointToLocal(const Vec3& world) const {
    const Vec3 local(worldToLocal() * Vec4(world, 1.f));
    // Inverting a matrix with a zero scale divides by a zero determinant, which shows up here as
    // infinity or NaN.
    if (std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z)) return local;
    // Scaled to nothing on some axis (a pop-in from zero): no inverse exists, so undo the
    // move and the turn and divide by what scale there is.
    const Vec3 offset = glm::inverse(rotation()) * (world - position());
    const Vec3 s = lossyScale();
    return {safeDiv(offset.x, s.x), safeDiv(offset.y, s.y), safeDiv(offset.z, s.z)};
}

void Transform::setPosition(const Vec3& p) { setLocalPosition(parentTf ? parentTf->pointToLocal(p) : p); }

Quat Transform::rotation() const { return parentTf ? glm::normalize(parentTf->rotation() * localRot) : localRot; }

void Transform::setRotation(const Quat& q) { setLocalRotation(parentTf ? glm::inverse(parentTf->rotation()) * q : q); }

Vec3 Transform::lossyScale() const {
    const Mat4& m = localToWorld();
    const Quat inv = glm::inverse(rotation());
    // Undo the rotation so that what is left on the diagonal is the scale (sign included).
    const glm::mat3 s = glm::mat3_cast(inv) * glm::mat3(m);
    return {s[0][0], s[1][1], s[2][2]};
}

Vec3 Transform::transformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1.f)); }

Vec3 Transform::inverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocal() * Vec4(world, 1.f)); }

// Uses rotation alone, so the vector keeps its length whatever the scale.
Vec3 Transform::transformDirection(const Vec3& local) const { return rotation() * local; }

Vec3 Transform::forward() const { return rotation() * Vec3(0, 0, 1); }
Vec3 Transform::right() const { return rotation() * Vec3(1, 0, 0); }
Vec3 Transform::up() const { return rotation() * Vec3(0, 1, 0); }

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    setRotation(lookRotation(target - position(), worldUp));
}

// Counts a transform as its own child, so setParent also refuses a node as its own parent.
bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parentTf)
        if (t == &ancestor) return true;
    return false;
}

// Only unlinks; the caller must refresh the cached pose and notify the owner.
void Transform::detachFromParent() {
    if (!parentTf) return;
    std::erase(parentTf->kids, this);
    parentTf = nullptr;
}

void Transform::setParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parentTf) return;
    assert(!(newParent && newParent->isChildOf(*this)) && "setParent: an object cannot become its own ancestor");
    if (newParent && newParent->isChildOf(*this)) return;

    // Read before unlinking, because rotation() follows parentTf and would lose the old parent's
    // share afterwards.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();

    detachFromParent();
    parentTf = newParent;
    if (newParent) newParent->kids.push_back(this);

    if (keepWorldPose) {
        if (newParent) {
            localPos = newParent->pointToLocal(worldPos);
            localRot = glm::normalize(glm::inverse(newParent->rotation()) * worldRot);
            const Vec3 ps = newParent->lossyScale();
            // World scale 3 under a parent of scale 2 gives local 1.5.
            localScl = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
        } else {
            localPos = worldPos;
            localRot = worldRot;
            localScl = worldScale;
        }
    }
    // With the flag still set, markDirty would skip kids that are already dirty and leave their
    // versions unchanged.
    worldDirty = false; // force the full walk below
    markDirty();
    // Comes last, so the owner sees the final links and local pose.
    owner.onParentChanged();
}

Transform* Transform::find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* kid : kids) {
        if (kid->owner.name() != head) continue;
        if (slash == std::string_view::npos) return kid;
        // When siblings share a name, a failed descent moves on to the next: "a/b" finds b under
        // the second "a" if the first has none.
        if (Transform* found = kid->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

int Transform::siblingIndex() const {
    // A root has no sibling list here and reports 0, the same as a first child.
    if (!parentTf) return 0;
    const auto& siblings = parentTf->kids;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

} // namespace platform
