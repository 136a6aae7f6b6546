/*
 * Builds a Bullet sphere from radius and scale.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

void SphereCollider::SetRadius(float r) {
    radius = r;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vec3& scale) const {
    const Vec3 s = glm::abs(scale);
    // Mirrored axes count by size: radius 0.5 at scale (1, -3, 2) gives 1.5.
    const float r = std::abs(radius) * std::max({s.x, s.y, s.z});
    return std::make_unique<btSphereShape>(r);
}

}  // namespace engine
