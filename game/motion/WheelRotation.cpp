/*
 * Each frame a velocity is chosen, AngleFor turns it into a signed roll angle, and the same turn
 * is added to both wheels. Without a live followBody the velocity comes from previousPosition,
 * which OnStart must fill first or the first frame would measure a jump from the origin.
 */
#include "game/motion/WheelRotation.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"

namespace game {

void WheelRotation::OnStart() {
    previousPosition = Owner()->Position();
    if (!leftWheel.Alive()) SetEnabled(false);
}

float WheelRotation::AngleFor(const engine::Vec3& v, float dt) const {
    if (wheelRadius <= 0.0f) return 0.0f;
    // In the object's own space the sign of z tells forward from backward, whichever way it faces
    // in the world.
    const engine::Vec3 local = glm::inverse(Owner()->Rotation()) * v;
    const float sign = local.z < 0.0f ? -1.0f : 1.0f;
    // Arc length over radius gives radians: speed 2 for 0.25 s on radius 0.5 is 1 radian, about
    // 57.3 degrees.
    return sign * (glm::length(v) * dt / wheelRadius) * kRadToDeg;
}

void WheelRotation::OnFrame() {
    const float dt = GetTime().frameTime;
    const engine::Vec3 position = Owner()->Position();
    engine::Vec3 v(0.0f);
    if (engine::RigidBody* body = followBody.Alive()) {
        v = body->Velocity();
    } else {
        // A frame without time (a paused game) rolls nothing; keep the old position so the
        // next frame measures the whole way.
        if (dt <= 0.0f) return;
        v = (position - previousPosition) / dt;
        previousPosition = position;
    }
    const float angle = AngleFor(v, dt);
    if (angle == 0.0f) return;
    const engine::Quat turn = glm::angleAxis(glm::radians(angle), engine::Vec3(1, 0, 0));
    // Multiplying on the right applies the turn about the wheel's own X axis, after its existing
    // rotation.
    if (engine::SceneObject* w = leftWheel.Alive()) w->SetLocalRotation(w->LocalRotation() * turn);
    if (engine::SceneObject* w = rightWheel.Alive()) w->SetLocalRotation(w->LocalRotation() * turn);
}

std::vector<engine::FieldProblem> WheelRotation::CheckFields() const {
    std::vector<engine::FieldProblem> out;
    if (!leftWheel.Get()) out.push_back({"leftWheel", "is required"});
    return out;
}

}  // namespace game
