#pragma once
// Pins the character's hands to target objects (position and rotation) in its animator's
// inverse-kinematics pass, each hand's weight moving toward its target weight at 1 per
// `duration` seconds; a hand without a target fades out.
#include "engine/anim/IKPassListener.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AnimationController;
class SceneObject;
}  // namespace engine

namespace game {

class HandIKTarget : public engine::Component, public engine::IKPassListener {
public:
    engine::Ref<engine::SceneObject> leftHandTarget;
    engine::Ref<engine::SceneObject> rightHandTarget;
    engine::Ref<engine::AnimationController> animator;
    float leftHandWeightTarget = 0.0f;
    float rightHandWeightTarget = 0.0f;
    float leftHandWeightCurrent = 0.0f;
    float rightHandWeightCurrent = 0.0f;
    float startWeight = 0.0f;
    float duration = 1.0f;

    void SetWeight(float target);
    void SetLeftHand(const engine::Arg& lh);
    void SetRightHand(const engine::Arg& rh);
    void SetLeftHandObject(engine::SceneObject* lh);
    void SetRightHandObject(engine::SceneObject* rh);

    void OnStart() override;
    void OnIKPass(int layerIndex) override;
};

}  // namespace game
