#pragma once
// Spins one or two wheels about their own X axis by how far the object rolled this frame
// (from a followed body's velocity, or measured from the object's movement); backward motion
// spins them the other way.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class RigidBody;
class SceneObject;
}  // namespace engine

namespace game {

class WheelRotation : public engine::Component {
public:
    static constexpr float kRadToDeg = 57.29578f;

    engine::Ref<engine::RigidBody> followBody;
    engine::Ref<engine::SceneObject> leftWheel;   // required
    engine::Ref<engine::SceneObject> rightWheel;  // optional
    float wheelRadius = 0.5f;
    engine::Vec3 previousPosition{0.0f};

    // The angle in degrees the wheels turn for velocity `v` over `dt` seconds.
    float AngleFor(const engine::Vec3& v, float dt) const;

    void OnStart() override;
    void OnFrame() override;
    std::vector<engine::FieldProblem> CheckFields() const override;
};

}  // namespace game
