#pragma once
// Turns the character's head toward the head bone of another humanoid character in its
// animator's inverse-kinematics pass: the look weight fades in and out, and a change of target
// glides from the old point to the new one.
#include "engine/core/Arg.h"
#include "engine/core/Math.h"
#include "game/motion/HeadLookBase.h"

namespace game {

class HeadLookAt : public HeadLookBase<engine::AnimationController> {
public:
    engine::Vec3 lastSmoothLookTarget{0.0f};

    // Enables the component and switches to the animator passed (none clears the target).
    void LookAt(const engine::Arg& lookAtTargetAnimator);
    void LookAtTo(engine::AnimationController* target);
    engine::Vec3 GetSmoothLookAtTarget(const engine::Vec3& newTarget);
    // The target's head bone, or null when it has none or is not live.
    engine::SceneObject* TargetHead() const;

    void OnEnabled() override;
    void OnIKPass(int layerIndex) override;

private:
    bool TargetLive() const;
};

}  // namespace game
