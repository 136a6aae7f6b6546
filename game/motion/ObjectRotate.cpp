#include "game/motion/ObjectRotate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"

namespace game {

void ObjectRotate::OnEnabled() {
    AddEvent(OrvGameBase::EventName::TouchBegin, ORV_LISTENER(&ObjectRotate::RotateBegin));
    AddEvent(OrvGameBase::EventName::TouchHold, ORV_LISTENER(&ObjectRotate::Rotate));
    if (disableOn != OrvGameBase::EventName::Undefined)
        AddEvent(disableOn, ORV_LISTENER(&ObjectRotate::DisableThis));
}

void ObjectRotate::OnStart() {
    rotateTransform = engine::Ref<engine::SceneObject>(Owner());
    rotateRB = engine::Ref<engine::RigidBody>(GetComponent<engine::RigidBody>());
    mainCam = engine::Ref<engine::Camera>(engine::Camera::Main(GetRuntime()));
}

// Uses the straight-line distance from camera to object as the depth: a camera at (0, 3, -4) and
// an object at the origin give 5. If the stored camera is gone, the current main one serves for
// this call. Without a camera or object the result is the zero point.
engine::Vec3 ObjectRotate::GetWorldPointFromScreen() const {
    const engine::SceneObject* object = rotateTransform.Alive();
    if (!object) return engine::Vec3(0.0f);
    engine::Camera* cam = mainCam.Alive();
    if (!cam) cam = engine::Camera::Main(GetRuntime());
    if (!cam) return engine::Vec3(0.0f);
    const engine::Vec2 screen = GetRuntime().Input().PrimaryPosition();
    const float depth = glm::length(object->Position() - cam->Owner()->Position());
    return cam->ScreenToWorldPoint(engine::Vec3(screen.x, screen.y, depth));
}

void ObjectRotate::RotateBegin(const engine::Arg&) {
    currentPos = GetWorldPointFromScreen();
}

// With rotateSpeed 1000 and a frame of 0.02 s, 0.1 units to the right give a turn of -2 degrees.
// At 0.2 units the -4 is scaled back to the default cap of 2.5.
void ObjectRotate::Rotate(const engine::Arg&) {
    const engine::SceneObject* object = rotateTransform.Alive();
    if (!object) return;
    const engine::Vec3 w = GetWorldPointFromScreen();
    const engine::Vec3 delta = w - currentPos;
    currentPos = w;
    const engine::Vec3 tiltAxis =
        useForwardForVerticalAxis ? engine::Vec3(0, 0, 1) : engine::Vec3(0, 1, 0);
    const float dt = GetTime().frameTime;
    const float pitch = rotateSpeed * dt * glm::dot(delta, tiltAxis);
    const float turn = -rotateSpeed * dt * glm::dot(delta, engine::Vec3(1, 0, 0));
    engine::Vec3 r = rotateWithZ ? engine::Vec3(pitch, 0, turn) : engine::Vec3(pitch, turn, 0);
    // A negative cap would flip the step; it reads as no turning at all.
    const float cap = std::max(maxSpeed, 0.0f);
    const float length = glm::length(r);
    if (length > cap) r *= cap / length;
    // Starts from the object's present rotation, not the last target, so the angles cannot run
    // ahead of the body.
    targetAngles = r + object->Euler();
    for (int i = 0; i < 3; ++i) {
        // Brings 350 to -10, for example; otherwise a limit of 30 would clamp it to +30 and swing
        // the object across.
        if (targetAngles[i] > 180.0f) targetAngles[i] -= 360.0f;
    }
    // Limits apply both ways; a negative one is taken as its size.
    const float v = std::abs(verticalLimit), h = std::abs(horizontalLimit);
    targetAngles.x = std::clamp(targetAngles.x, -v, v);
    targetAngles.y = std::clamp(targetAngles.y, -h, h);
    // Z shares the horizontal limit because rotateWithZ sends the horizontal drag to that axis.
    targetAngles.z = std::clamp(targetAngles.z, -h, h);
}

void ObjectRotate::OnPhysicsStep() {
    if (engine::RigidBody* body = rotateRB.Alive())
        body->MoveKinematicRotation(engine::QuatFromEuler(targetAngles));
}

void ObjectRotate::DisableThis(const engine::Arg&) {
    SetEnabled(false);
}

}  // namespace game
