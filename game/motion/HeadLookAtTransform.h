#pragma once
// Turns the character's head toward any scene object in its animator's inverse-kinematics
// pass, with the same weight fade and glide between targets as HeadLookAt; it fades out twice
// as fast.
#include "engine/anim/IKPassListener.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/ScriptBase.h"

namespace engine {
class AnimationController;
class SceneObject;
}  // namespace engine

namespace game {

class HeadLookAtTransform : public OrvGameBase::ScriptBase, public engine::IKPassListener {
public:
    engine::Ref<engine::AnimationController> animator;
    engine::Ref<engine::SceneObject> lookAtTarget;
    bool isActive = false;
    engine::Ref<engine::SceneObject> lookAt;  // the first target, set in the scene
    float lookAtTargetChangeDuration = 1.0f;
    float lookAtWeight = 0.0f;
    engine::Vec3 lastLookAtTargetPos{0.0f};
    float lerp = 0.0f;
    float maxWeight = 1.0f;

    // Switches to the object passed (none clears the target); does not enable the component.
    void LookAt(const engine::Arg& lookAtTargetTransform);
    void LookAtTo(engine::SceneObject* target);
    void SetMaxWeight(float weight) { maxWeight = weight; }
    void SetActive(bool active) { isActive = active; }
    engine::Vec3 GetSmoothLookAtTarget(const engine::Vec3& newTarget);

    void OnCreate() override;
    void OnStart() override;
    void OnIKPass(int layerIndex) override;

private:
    bool TargetLive() const;
};

}  // namespace game
