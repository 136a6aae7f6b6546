// Registration of the motion and character components: waypoint routes, the ballistic
// follow, look-at and hand IK, and the small animation helpers.
#include "engine/anim/AnimationController.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Reflection.h"
#include "engine/physics/RigidBody.h"
#include "framework/ScriptBase.h"
#include "game/motion/AnimationRandomize.h"
#include "game/motion/AnimationSpeedSetter.h"
#include "game/motion/AnimatorSpeedSetter.h"
#include "game/motion/BeginWithTap.h"
#include "game/motion/BonusStage.h"
#include "game/motion/HandIKTarget.h"
#include "game/motion/HeadLookAt.h"
#include "game/motion/HeadLookAtTransform.h"
#include "game/motion/MotionAreaTypes.h"
#include "game/motion/PhysicsBasedObjectFollow.h"
#include "game/motion/RandomAnimationStart.h"
#include "game/motion/SceneAction.h"
#include "game/motion/TweenWaypoint.h"
#include "game/motion/Waypoint.h"
#include "game/motion/WaypointFollower.h"
#include "game/motion/WaypointParent.h"
#include "game/motion/WheelRotation.h"
#include "game/ui/CustomBar.h"

namespace game {

void RegisterMotionTypesB() {
    RegisterSceneActionTypes();
    auto& r = engine::TypeRegistry::Get();
    using OrvGameBase::ScriptBase;
    r.Register<WaypointParent>("WaypointParent").Field("priority", &WaypointParent::priority);
    r.Register<Waypoint>("Waypoint")
        .Base<ScriptBase>()
        .Field("callEvent", &Waypoint::callEvent)
        .Field("eventParam", &Waypoint::eventParam)
        .Field("stopCustomBar", &Waypoint::stopCustomBar)
        .Field("sceneEvent", &Waypoint::sceneEvent)
        .Method("CallEvent", &Waypoint::CallEvent)
        .Method("StopCustomBar", &Waypoint::StopCustomBar);
    r.Register<WaypointFollower>("WaypointFollower")
        .Field("overridePointIndex", &WaypointFollower::overridePointIndex)
        .Field("moveByScript", &WaypointFollower::moveByScript)
        .Field("isLookAtEnabled", &WaypointFollower::isLookAtEnabled)
        .Method("SetNewWayPoint", &WaypointFollower::SetNewWayPoint);
    r.Register<TweenWaypoint>("TweenWaypoint")
        .Field("waypointParent", &TweenWaypoint::waypointParent)
        .Field("duration", &TweenWaypoint::duration)
        .AtLeast(0)
        .Field("pathType", &TweenWaypoint::pathType)
        .Field("pathMode", &TweenWaypoint::pathMode)
        .Field("ease", &TweenWaypoint::ease)
        .Field("delay", &TweenWaypoint::delay)
        .AtLeast(0);
    using Follow = PhysicsBasedObjectFollow;
    r.Register<Follow>("PhysicsBasedObjectFollow")
        .Base<ScriptBase>()
        .Field("onSet", &Follow::onSet)
        .Field("onFixedUpdate", &Follow::onFixedUpdate)
        .Field("onComplete", &Follow::onComplete)
        .Field("autoInit", &Follow::autoInit)
        .Field("initOn", &Follow::initOn)
        .Field("target", &Follow::target)
        .Field("timeRemaining", &Follow::timeRemaining)
        .Field("autoLifeTime", &Follow::autoLifeTime)
        .Field("lifeTime", &Follow::lifeTime)
        .Field("deadZone", &Follow::deadZone)
        .Field("maxDistance", &Follow::maxDistance)
        .Field("fixedTimeRemaining", &Follow::fixedTimeRemaining)
        .Field("heightModifier", &Follow::heightModifier)
        .Field("containerBody", &Follow::containerBody)
        .Field("easing", &Follow::easing)
        .Field("lookAtTarget", &Follow::lookAtTarget)
        .Field("stopOnCollision", &Follow::stopOnCollision)
        .Field("stopOnCollisionForATime", &Follow::stopOnCollisionForATime)
        .Field("forceModifier", &Follow::forceModifier)
        .Method("AutoInit", &Follow::AutoInit)
        .Method("TemporaryAddTimeRemaining", &Follow::TemporaryAddTimeRemaining)
        .Method("SetTimeRemaining", &Follow::SetTimeRemaining)
        .Method("Complete", &Follow::Complete)
        .Method("Die", &Follow::Die);
    r.Register<HeadLookAt>("HeadLookAt")
        .Base<ScriptBase>()
        .Field<engine::Ref<engine::AnimationController>>("lookAt", &HeadLookAt::lookAt)
        .Field<float>("lookAtTargetChangeDuration", &HeadLookAt::lookAtTargetChangeDuration)
        .AtLeast(0)
        .Field<float>("maxWeight", &HeadLookAt::maxWeight)
        .Method("LookAt", &HeadLookAt::LookAt)
        .Method<float>("SetMaxWeight", &HeadLookAt::SetMaxWeight)
        .Method<bool>("SetActive", &HeadLookAt::SetActive);
    r.Register<HeadLookAtTransform>("HeadLookAtTransform")
        .Base<ScriptBase>()
        .Field<engine::Ref<engine::SceneObject>>("lookAt", &HeadLookAtTransform::lookAt)
        .Field<float>("lookAtTargetChangeDuration",
                      &HeadLookAtTransform::lookAtTargetChangeDuration)
        .AtLeast(0)
        .Field<float>("maxWeight", &HeadLookAtTransform::maxWeight)
        .Method("LookAt", &HeadLookAtTransform::LookAt)
        .Method<float>("SetMaxWeight", &HeadLookAtTransform::SetMaxWeight)
        .Method<bool>("SetActive", &HeadLookAtTransform::SetActive);
    r.Register<HandIKTarget>("HandIKTarget")
        .Field("leftHandTarget", &HandIKTarget::leftHandTarget)
        .Field("rightHandTarget", &HandIKTarget::rightHandTarget)
        .Field("startWeight", &HandIKTarget::startWeight)
        .Field("duration", &HandIKTarget::duration)
        .AtLeast(0)
        .Method("SetWeight", &HandIKTarget::SetWeight)
        .Method("SetLeftHand", &HandIKTarget::SetLeftHand)
        .Method("SetRightHand", &HandIKTarget::SetRightHand);
    r.Register<RandomAnimationStart>("RandomAnimationStart")
        .Field("beginAnims", &RandomAnimationStart::beginAnims)
        .Field("setBools", &RandomAnimationStart::setBools)
        .Field("randomFloats", &RandomAnimationStart::randomFloats)
        .Field("useAnimation", &RandomAnimationStart::useAnimation)
        .Method("Clap", &RandomAnimationStart::Clap);
    r.Register<AnimationRandomize>("AnimationRandomize")
        .Field("beginTime", &AnimationRandomize::beginTime);
    r.Register<AnimationSpeedSetter>("AnimationSpeedSetter")
        .Base<ScriptBase>()
        .Field("anim", &AnimationSpeedSetter::anim)
        .Method("SetAnimatorSpeed", &AnimationSpeedSetter::SetAnimatorSpeed);
    r.Register<AnimatorSpeedSetter>("AnimatorSpeedSetter")
        .Base<ScriptBase>()
        .Field("animator", &AnimatorSpeedSetter::animator)
        .Method("SetAnimatorSpeed", &AnimatorSpeedSetter::SetAnimatorSpeed);
    r.Register<WheelRotation>("WheelRotation")
        .Field("followBody", &WheelRotation::followBody)
        .Field("leftWheel", &WheelRotation::leftWheel)
        .Field("rightWheel", &WheelRotation::rightWheel)
        .Field("wheelRadius", &WheelRotation::wheelRadius)
        .Above(0);
    r.Register<BeginWithTap>("BeginWithTap")
        .Base<ScriptBase>()
        .Field("scripts", &BeginWithTap::scripts)
        .Field("animations", &BeginWithTap::animations)
        .Method("Run", &BeginWithTap::Run);
    r.Register<BonusStage>("BonusStage")
        .Base<ScriptBase>()
        .Field("runner", &BonusStage::runner)
        .Field("follower", &BonusStage::follower)
        .Field("runnerAnimator", &BonusStage::runnerAnimator)
        .Field("speed", &BonusStage::speed)
        .Range(0, 50)
        .Field("bar", &BonusStage::bar)
        .Field("throwLine", &BonusStage::throwLine)
        .Field("maxDistance", &BonusStage::maxDistance)
        .AtLeast(0)
        .Field("buffer", &BonusStage::buffer)
        .AtLeast(0)
        .Field("mask", &BonusStage::mask)
        .Field("carryOffset", &BonusStage::carryOffset)
        .Field("landOffset", &BonusStage::landOffset)
        .Field("flightTime", &BonusStage::flightTime)
        .Above(0)
        .Field("targets", &BonusStage::targets)
        .Field("payouts", &BonusStage::payouts)
        .Field("gemPayouts", &BonusStage::gemPayouts)
        .Field("endDelay", &BonusStage::endDelay)
        .AtLeast(0)
        .Method("StartBar", &BonusStage::StartBar)
        .Method("Decided", &BonusStage::Decided)
        .Method("Landed", &BonusStage::Landed)
        .Method("Finish", &BonusStage::Finish);
}

}  // namespace game
