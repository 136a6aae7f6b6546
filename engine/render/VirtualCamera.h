#pragma once
// A virtual camera: a candidate view for the main camera. Among live virtual cameras the
// highest priority drives the main camera; on a tie the most recently activated wins. With a
// follow target its framing body places it so the target (plus `trackedObjectOffset`) sits
// `cameraDistance` ahead at vertical screen position `screenY` (0 top, 0.5 centre, 1
// bottom); its orientation is always its object's world rotation. Without a target it stays
// where its object is.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class VirtualCamera : public Component {
public:
    int priority = 10;
    Ref<SceneObject> follow;
    float fieldOfView = 60.0f;
    Vec3 trackedObjectOffset{0.0f};
    float cameraDistance = 10.0f;
    float screenY = 0.5f;
    float blendSeconds = 0.5f;  // length of the blend when this camera becomes the live one

    void OnEnabled() override;

    // A destroyed target reads as none.
    SceneObject* GetFollow() const { return follow ? follow.Get() : nullptr; }
    void SetFollow(SceneObject* target) { follow = Ref<SceneObject>(target); }
    void ClearFollow() { follow = Ref<SceneObject>(); }

    // The pose the framing body asks for this frame (aspect of the main camera).
    Vec3 DesiredPosition() const;
    Quat DesiredRotation() const;
    uint64_t ActivationStamp() const { return activation_; }

private:
    uint64_t activation_ = 0;
};

}  // namespace engine
