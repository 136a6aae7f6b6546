#pragma once
// ObjectRotate: the player turns an object (a showcased character or item) by dragging. A
// horizontal drag turns it about its vertical axis (or Z), a vertical drag tilts it, with a cap
// on each touch update's step and angle limits both ways. The finger travel is measured in world
// units at the object's depth, so the feel does not depend on the screen's resolution. The
// rotation is applied through the object's rigid body at every physics step, so an undragged
// object is held at its target angles (0, 0, 0 at first).
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/EventName.h"
#include "framework/ScriptBase.h"

namespace engine {
class Camera;
class RigidBody;
class SceneObject;
}  // namespace engine

namespace game {

class ObjectRotate : public OrvGameBase::ScriptBase {
public:
    float rotateSpeed = 1000.0f;  // degrees per world unit of travel per second of frame time
    bool rotateWithZ = false;
    float verticalLimit = 180.0f;
    float horizontalLimit = 180.0f;
    bool useForwardForVerticalAxis = false;
    engine::Ref<engine::SceneObject> rotateTransform;
    engine::Ref<engine::RigidBody> rotateRB;
    engine::Ref<engine::Camera> mainCam;
    engine::Vec3 currentPos{0.0f};
    engine::Vec3 targetAngles{0.0f};
    OrvGameBase::EventName disableOn = OrvGameBase::EventName::Undefined;
    float maxSpeed = 2.5f;  // degrees per update, all axes together

    void OnEnabled() override;
    void OnStart() override;
    void OnPhysicsStep() override;

    void RotateBegin(const engine::Arg& arg);
    void Rotate(const engine::Arg& arg);
    void DisableThis(const engine::Arg& arg);
    engine::Vec3 GetWorldPointFromScreen() const;
};

}  // namespace game
