/*
 * Enters the mask display classes in the engine's type registry. Each chain gives a class a text
 * name, then its base if it names one, then fields and methods as pairs of text and member
 * pointer. The texts are independent of the C++ identifiers: renaming a member in its class stops
 * this code from compiling, while the text keeps the old name until it is edited too. A member
 * that no chain lists is not entered here, so a new field needs its own line.
 */
#include "engine/core/Reflection.h"
#include "framework/ScriptBase.h"
#include "framework/StateBase.h"
#include "game/mask/CollectableSelector.h"
#include "game/mask/HairRobotCustomCode.h"
#include "game/mask/MaskAnimator.h"
#include "game/mask/MaskTypes.h"
#include "game/mask/RobotHand.h"
#include "game/mask/RobotStateBehaviour.h"
#include "game/mask/ThrowableItem.h"
#include "game/mask/Throwables.h"

namespace game {

void RegisterMaskDisplayTypes() {
    // Bound by reference, so the chains below all add to the registry that Get returns and not to
    // a copy.
    auto& r = engine::TypeRegistry::Get();
    using OrvGameBase::ScriptBase;

    // The default states of disableObjects are read at start-up, never set in a scene.
    r.Register<CollectableSelector::Hair>("CollectableSelector.Hair")
        .Field("collectables", &CollectableSelector::Hair::collectables)
        .Field("disableObjects", &CollectableSelector::Hair::disableObjects);

    r.Register<CollectableSelector>("CollectableSelector")
        .Base<ScriptBase>()
        .Field("collectableSets", &CollectableSelector::collectableSets)
        .Field("collectableType", &CollectableSelector::collectableType)
        .Method("NewCollectable", &CollectableSelector::NewCollectable);

    // Covers the setup side: mask stages, selectors, hit camera and the two switches. Running
    // state such as lastCollectables, meltTime, meltCountdown and selfIndex is left out, as are
    // the four skinnedMeshRenderer references, which come from the mask stages. Melt and
    // ForceSeperator are not entered either; the methods that are take no argument or a single
    // Arg.
    r.Register<MaskAnimator>("MaskAnimator")
        .Base<ScriptBase>()
        .Field("defaultMaskObj", &MaskAnimator::defaultMaskObj)
        .Field("eyeMaskObj", &MaskAnimator::eyeMaskObj)
        .Field("lipsMaskObj", &MaskAnimator::lipsMaskObj)
        .Field("noseMaskObj", &MaskAnimator::noseMaskObj)
        .Field("animator", &MaskAnimator::animator)
        .Field("lipstickMat", &MaskAnimator::lipstickMat)
        .Field("hairParent", &MaskAnimator::hairParent)
        .Field("hitCam", &MaskAnimator::hitCam)
        .Field("beardSelector", &MaskAnimator::beardSelector)
        .Field("earSelector", &MaskAnimator::earSelector)
        .Field("eyeSelector", &MaskAnimator::eyeSelector)
        .Field("eyebrowSelector", &MaskAnimator::eyebrowSelector)
        .Field("hairSelector", &MaskAnimator::hairSelector)
        .Field("earingsSelector", &MaskAnimator::earingsSelector)
        .Field("glassesSelector", &MaskAnimator::glassesSelector)
        .Field("hatSelector", &MaskAnimator::hatSelector)
        .Field("piercingSelector", &MaskAnimator::piercingSelector)
        .Field("bandanaSelector", &MaskAnimator::bandanaSelector)
        .Field("chokerSelector", &MaskAnimator::chokerSelector)
        .Field("playAnimator", &MaskAnimator::playAnimator)
        .Field("hitBlend", &MaskAnimator::hitBlend)
        .Method("NewCollectable", &MaskAnimator::NewCollectable)
        .Method("RemoveCollectable", &MaskAnimator::RemoveCollectable)
        .Method("ResetAllTriggers", &MaskAnimator::ResetAllTriggers)
        .Method("DisableHitCam", &MaskAnimator::DisableHitCam)
        .Method("PlayEndAnim", &MaskAnimator::PlayEndAnim)
        .Method("PlayerEnd", &MaskAnimator::PlayerEnd);

    r.Register<HairRobotCustomCode>("HairRobotCustomCode")
        .Base<ScriptBase>()
        .Field("collectableSets", &HairRobotCustomCode::collectableSets)
        .Field("hairObj", &HairRobotCustomCode::hairObj)
        .Field("type", &HairRobotCustomCode::type)
        .Method("SetHair", &HairRobotCustomCode::SetHair)
        .Method("HairBegin", &HairRobotCustomCode::HairBegin)
        .Method("HairEnd", &HairRobotCustomCode::HairEnd);

    r.Register<RobotHand>("RobotHand")
        .Base<ScriptBase>()
        .Field("type", &RobotHand::type)
        .Field("animator", &RobotHand::animator)
        .Method("AddCollectable", &RobotHand::AddCollectable);

    // Names StateBase as its base, unlike the ScriptBase components around it, and enters no
    // members.
    r.Register<RobotStateBehaviour>("RobotStateBehaviour").Base<OrvGameBase::StateBase>();

    // Entered without a base, as are Throwables and CollectableSelector::Hair.
    r.Register<ThrowableItem>("ThrowableItem").Field("collectables", &ThrowableItem::collectables);

    r.Register<Throwables>("Throwables")
        .Field("throwableMouth", &Throwables::throwableMouth)
        .Field("throwableNose", &Throwables::throwableNose);
}

}  // namespace game
