#include "engine/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

void BoxCollider::SetSize(const Vec3& s) {
    size = s;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vec3& scale) const {
    const Vec3 half = glm::abs(size * scale) * 0.5f;
    auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // A box's margin is taken from inside it; a thin box must keep a positive extent.
    shape->setMargin(std::min(0.04f, std::max(0.0f, std::min({half.x, half.y, half.z}) * 0.5f)));
    return shape;
}

}  // namespace engine
