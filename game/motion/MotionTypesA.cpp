#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/TextLabel.h"
#include "framework/ScriptBase.h"
#include "game/motion/CharSelector.h"
#include "game/motion/CharacterRunAnimator.h"
#include "game/motion/CharacterSetter.h"
#include "game/motion/MotionAreaTypes.h"
#include "game/motion/ObjectRotate.h"
#include "game/motion/SimpleTween.h"
#include "game/motion/TweenEvent.h"
#include "game/motion/TweenObjectEvent.h"

namespace game {

void RegisterMotionTypesA() {
    auto& r = engine::TypeRegistry::Get();
    r.Register<TweenObjectEvent>("TweenObjectEvent").Field("calls", &TweenObjectEvent::calls);
    r.Register<TweenEvent>("TweenEvent")
        .Field("tweenEvent", &TweenEvent::tweenEvent)
        .Field("tweenPosition", &TweenEvent::tweenPosition)
        .Field("singleFire", &TweenEvent::singleFire)
        .Field("fireIfBigger", &TweenEvent::fireIfBigger)
        .Field("isFired", &TweenEvent::isFired);
    r.Register<SimpleTween>("SimpleTween")
        .Base<OrvGameBase::ScriptBase>()
        .Field("begin", &SimpleTween::begin)
        .Field("end", &SimpleTween::end)
        .Field("trackPosition", &SimpleTween::trackPosition)
        .Field("trackRotation", &SimpleTween::trackRotation)
        .Field("trackScale", &SimpleTween::trackScale)
        .Field("duration", &SimpleTween::duration)
        .AtLeast(0)
        .Field("startFrom", &SimpleTween::startFrom)
        .Field("delay", &SimpleTween::delay)
        .AtLeast(0)
        .Field("loopType", &SimpleTween::loopType)
        .Field("loopCount", &SimpleTween::loopCount)
        .AtLeast(-1)
        .Field("ease", &SimpleTween::ease)
        .Field("tweenEvents", &SimpleTween::tweenEvents)
        .Field("collisionEvents", &SimpleTween::collisionEvents)
        .Field("useRigidBody", &SimpleTween::useRigidBody)
        .Field("moveYOnly", &SimpleTween::moveYOnly)
        .Field("destroyAfterRun", &SimpleTween::destroyAfterRun)
        .Field("disableUnparenting", &SimpleTween::disableUnparenting);
    r.Register<ObjectRotate>("ObjectRotate")
        .Base<OrvGameBase::ScriptBase>()
        .Field("rotateSpeed", &ObjectRotate::rotateSpeed)
        .Field("rotateWithZ", &ObjectRotate::rotateWithZ)
        .Field("verticalLimit", &ObjectRotate::verticalLimit)
        .Field("horizontalLimit", &ObjectRotate::horizontalLimit)
        .Field("useForwardForVerticalAxis", &ObjectRotate::useForwardForVerticalAxis)
        .Field("targetAngles", &ObjectRotate::targetAngles)
        .Field("disableOn", &ObjectRotate::disableOn)
        .Field("maxSpeed", &ObjectRotate::maxSpeed)
        .Method("RotateBegin", &ObjectRotate::RotateBegin)
        .Method("Rotate", &ObjectRotate::Rotate)
        .Method("DisableThis", &ObjectRotate::DisableThis);
    r.Register<CharSelector>("CharSelector")
        .Field("useStoredChoice", &CharSelector::useStoredChoice);
    r.Register<CharacterRunAnimator>("CharacterRunAnimator")
        .Base<OrvGameBase::ScriptBase>()
        .Method("RunBegin", &CharacterRunAnimator::RunBegin)
        .Method("LevelEnded", &CharacterRunAnimator::LevelEnded)
        .Method("LevelFailed", &CharacterRunAnimator::LevelFailed);
    r.Register<CharacterSetter>("CharacterSetter")
        .Base<OrvGameBase::ScriptBase>()
        .Field("characters", &CharacterSetter::characters)
        .Field("vcam", &CharacterSetter::vcam)
        .Field("vcamSelection", &CharacterSetter::vcamSelection)
        .Field("vcamSkate", &CharacterSetter::vcamSkate)
        .Field("vcamEnd", &CharacterSetter::vcamEnd)
        .Field("beginWith", &CharacterSetter::beginWith)
        .Field("beginWithStoredChoice", &CharacterSetter::beginWithStoredChoice)
        .Field("switchOnTap", &CharacterSetter::switchOnTap)
        .Field("nameLabel", &CharacterSetter::nameLabel)
        .Field("lockLabel", &CharacterSetter::lockLabel)
        .Method("InputDecided", &CharacterSetter::InputDecided)
        .Method("SetCharacter", &CharacterSetter::SetCharacter)
        .Method("NextCharacter", &CharacterSetter::NextCharacter);
}

}  // namespace game
