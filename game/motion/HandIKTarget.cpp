/*
 * Blends each hand between its animation and a target object. The setters store only the wish, a
 * target object or a target weight; OnIKPass applies it, copying the target's pose to the animator
 * and moving the current weight one step closer. Nothing is applied until OnStart has found the
 * animator on the same object.
 */
#include "game/motion/HandIKTarget.h"

#include <algorithm>

#include "engine/anim/AnimationController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/motion/FadeStep.h"

namespace game {

namespace {
// Stops at the target instead of passing it: from 0.9 toward 1 with a step of 0.25 it returns 1.
// That also makes the huge step of a zero duration land exactly on the target.
float MoveToward(float current, float target, float maxStep) {
    if (current < target) return std::min(current + maxStep, target);
    return std::max(current - maxStep, target);
}
// A null argument gives a null object, which clears the hand's target.
engine::SceneObject* ObjectOf(const engine::Arg& arg) {
    engine::Component* c = arg.AsComponent<engine::Component>().Alive();
    return c ? c->Owner() : nullptr;
}
}  // namespace

void HandIKTarget::OnStart() {
    animator =
        engine::Ref<engine::AnimationController>(GetComponent<engine::AnimationController>());
    // Only the target weights are set; the current ones start at 0, so a start weight is faded in.
    leftHandWeightTarget = startWeight;
    rightHandWeightTarget = startWeight;
}

void HandIKTarget::SetWeight(float target) {
    leftHandWeightTarget = target;
    rightHandWeightTarget = target;
}

void HandIKTarget::SetLeftHand(const engine::Arg& lh) {
    SetLeftHandObject(ObjectOf(lh));
}
void HandIKTarget::SetRightHand(const engine::Arg& rh) {
    SetRightHandObject(ObjectOf(rh));
}
void HandIKTarget::SetLeftHandObject(engine::SceneObject* lh) {
    leftHandTarget = engine::Ref<engine::SceneObject>(lh);
}
void HandIKTarget::SetRightHandObject(engine::SceneObject* rh) {
    rightHandTarget = engine::Ref<engine::SceneObject>(rh);
}

void HandIKTarget::OnIKPass(int) {
    engine::AnimationController* own = animator.Alive();
    if (!own) return;
    using engine::IKGoal;
    if (engine::SceneObject* lh = leftHandTarget.Alive()) {
        own->SetIKPosition(IKGoal::LeftHand, lh->Position());
        own->SetIKRotation(IKGoal::LeftHand, lh->Rotation());
    } else {
        // The wished weight itself is zeroed, so a hand that gets a target after such a pass stays
        // down until SetWeight is called again.
        leftHandWeightTarget = 0.0f;
    }
    if (engine::SceneObject* rh = rightHandTarget.Alive()) {
        own->SetIKPosition(IKGoal::RightHand, rh->Position());
        own->SetIKRotation(IKGoal::RightHand, rh->Rotation());
    } else {
        rightHandWeightTarget = 0.0f;
    }
    // With a frame time of 0.02 and a duration of 0.5 the step is 0.04, so a full fade takes 25
    // passes.
    const float step = FadeStep(GetTime().frameTime, duration);
    leftHandWeightCurrent = MoveToward(leftHandWeightCurrent, leftHandWeightTarget, step);
    rightHandWeightCurrent = MoveToward(rightHandWeightCurrent, rightHandWeightTarget, step);
    own->SetIKPositionWeight(IKGoal::RightHand, rightHandWeightCurrent);
    own->SetIKRotationWeight(IKGoal::RightHand, rightHandWeightCurrent);
    own->SetIKPositionWeight(IKGoal::LeftHand, leftHandWeightCurrent);
    own->SetIKRotationWeight(IKGoal::LeftHand, leftHandWeightCurrent);
}

}  // namespace game
