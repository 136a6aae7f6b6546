#pragma once
// A virtual camera: a candidate view for the main camera. Among live virtual cameras the
// highest priority drives the main camera; on a tie the most recently activated wins. With a
// follow target its framing body places it so the target (plus `trackedObjectOffset`) sits
// `cameraDistance` ahead at vertical screen position `screenY` (0 top, 0.5 centre, 1
// bottom); its orientation is always its object's world rotation. Without a target it stays
// where its object is. `fieldOfView` is vertical; the horizontal view it gives at the main
// camera's aspect can be held between `minHorizontalFieldOfView` (a narrow phone still shows
// the track's width) and `maxHorizontalFieldOfView` (a landscape window frames the track, not
// the scenery beside it and the sky above), 0 leaving that side free. A landscape window
// also turns the view by `landscapePitch` degrees about its right axis (negative looks
// up, so the shorter picture still reaches far enough ahead), fully from a 16:9 aspect on
// and in proportion between square and 16:9.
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
    float minHorizontalFieldOfView = 0.0f;  // degrees, 0: no floor
    float maxHorizontalFieldOfView = 0.0f;  // degrees, 0: no cap
    float landscapePitch = 0.0f;            // degrees
    float blendSeconds = 0.5f;  // length of the blend when this camera becomes the live one

    void OnEnabled() override;

    // A destroyed target reads as none.
    SceneObject* GetFollow() const { return follow ? follow.Get() : nullptr; }
    void SetFollow(SceneObject* target) { follow = Ref<SceneObject>(target); }
    void ClearFollow() { follow = Ref<SceneObject>(); }

    // The vertical field of view at this width-to-height aspect, the horizontal bounds applied
    // (the floor wins if they cross), within 1–179 degrees.
    float FieldOfViewFor(float aspect) const;
    // The orientation at this aspect: the object's rotation, turned by the landscape pitch.
    Quat RotationFor(float aspect) const;
    // The main camera's aspect (1 without a main camera).
    float MainAspect() const;

    // The pose the framing body asks for this frame (aspect of the main camera).
    Vec3 DesiredPosition() const;
    Quat DesiredRotation() const;
    uint64_t ActivationStamp() const { return activation_; }

private:
    uint64_t activation_ = 0;
};

}  // namespace engine
