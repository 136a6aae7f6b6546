#pragma once
// Turns the character's head toward any scene object in its animator's inverse-kinematics
// pass, with the same weight fade and glide between targets as HeadLookAt; it fades out twice
// as fast.
#include "engine/core/Arg.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "game/motion/HeadLookBase.h"

namespace game {

class HeadLookAtTransform : public HeadLookBase<engine::SceneObject> {
public:
    // Switches to the object passed (none clears the target); does not enable the component.
    void LookAt(const engine::Arg& lookAtTargetTransform);
    void LookAtTo(engine::SceneObject* target);
    engine::Vec3 GetSmoothLookAtTarget(const engine::Vec3& newTarget);

    void OnCreate() override;
    void OnIKPass(int layerIndex) override;

private:
    bool TargetLive() const;
};

}  // namespace game
