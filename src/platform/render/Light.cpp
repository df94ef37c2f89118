/*
 * Takes the direction from the object's transform on each call, storing nothing.
 */
#include "platform/render/Light.h"

#include "platform/core/Transform.h"

namespace platform {

Vec3 Light::direction() const { return transform().forward(); }

} // namespace platform
