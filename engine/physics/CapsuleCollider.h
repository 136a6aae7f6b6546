#pragma once
// A capsule collider along one local axis (`direction`: 0 x, 1 y, 2 z). `height` is the full
// length including both caps; a height below twice the radius gives a sphere.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    void SetRadius(float r);
    void SetHeight(float h);
    std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
};

}  // namespace engine
