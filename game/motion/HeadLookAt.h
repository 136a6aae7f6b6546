#pragma once
// Turns the character's head toward the head bone of another humanoid character in its
// animator's inverse-kinematics pass: the look weight fades in and out, and a change of target
// glides from the old point to the new one.
#include "engine/anim/IKPassListener.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/ScriptBase.h"

namespace engine {
class AnimationController;
}

namespace game {

class HeadLookAt : public OrvGameBase::ScriptBase, public engine::IKPassListener {
public:
    engine::Ref<engine::AnimationController> animator;
    engine::Ref<engine::AnimationController> lookAtTarget;
    bool isActive = false;
    engine::Ref<engine::AnimationController> lookAt;  // the first target, set in the scene
    float lookAtTargetChangeDuration = 1.0f;
    float lookAtWeight = 0.0f;
    engine::Vec3 lastLookAtTargetPos{0.0f};
    float lerp = 0.0f;
    float maxWeight = 1.0f;
    engine::Vec3 lastSmoothLookTarget{0.0f};

    // Enables the component and switches to the animator passed (none clears the target).
    void LookAt(const engine::Arg& lookAtTargetAnimator);
    void LookAtTo(engine::AnimationController* target);
    void SetMaxWeight(float weight) { maxWeight = weight; }
    void SetActive(bool active) { isActive = active; }
    engine::Vec3 GetSmoothLookAtTarget(const engine::Vec3& newTarget);
    // The target's head bone, or null when it has none or is not live.
    engine::SceneObject* TargetHead() const;

    void OnEnabled() override;
    void OnStart() override;
    void OnIKPass(int layerIndex) override;

private:
    bool TargetLive() const;
};

}  // namespace game
