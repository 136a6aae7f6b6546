#pragma once
// A box collider: `size` is the full edge length per axis before the object's scale.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    Vec3 size{1.0f};

    void SetSize(const Vec3& s);
    std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
};

}  // namespace engine
