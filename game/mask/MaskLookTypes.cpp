/*
 * Enters the classes that change a mask's look or motion in the engine's type registry: swaying,
 * animation states, lipstick, materials and the CustomAB toggles. Each chain ties text names to
 * member pointers, so a member's type is taken from its declaration and only the text is written
 * by hand. Private members and statics stay out, which leaves caches and state shared between
 * instances to the classes themselves.
 */
#include "engine/core/Reflection.h"
#include "framework/ScriptBase.h"
#include "framework/StateBase.h"
#include "game/mask/CustomAB2_DeactivateObject.h"
#include "game/mask/CustomAB_DeactivateObject.h"
#include "game/mask/CustomAB_Head.h"
#include "game/mask/CustomAB_Mask.h"
#include "game/mask/CustomAB_MaterialChange.h"
#include "game/mask/JiggleController.h"
#include "game/mask/LipstickAnimator.h"
#include "game/mask/MaskColorTrigger.h"
#include "game/mask/MaskStateBehaviour.h"
#include "game/mask/MaskTypes.h"
#include "game/mask/MaterialMovement.h"
#include "game/mask/MaterialSelector.h"
#include "game/mask/MeshEffect.h"

namespace game {

void RegisterMaskLookTypes() {
    using OrvGameBase::ScriptBase;
    using OrvGameBase::StateBase;
    // A reference, so that the chains below extend the registry itself.
    auto& r = engine::TypeRegistry::Get();

    // The nested struct is entered under a dotted text that spells out its outer class; renaming
    // JiggleController in C++ would not change that text.
    r.Register<JiggleController::DefaultValues>("JiggleController.DefaultValues")
        .Field("position", &JiggleController::DefaultValues::position)
        .Field("rotation", &JiggleController::DefaultValues::rotation);
    using StartNow = void (JiggleController::*)();
    // StartJiggle is overloaded, so its bare address would be ambiguous as an argument; the cast
    // to StartNow picks the form that takes nothing and returns void. The stop methods need no
    // cast.
    r.Register<JiggleController>("JiggleController")
        .Base<ScriptBase>()
        .Field("jiggleMask", &JiggleController::jiggleMask)
        .Field("animMask", &JiggleController::animMask)
        .Field("hairParent", &JiggleController::hairParent)
        .Field("rigs", &JiggleController::rigs)
        .Field("defaultValues", &JiggleController::defaultValues)
        .Field("selfIndex", &JiggleController::selfIndex)
        .Field("hairJiggle", &JiggleController::hairJiggle)
        .Field("isPlayer", &JiggleController::isPlayer)
        .Field("jiggleActive", &JiggleController::jiggleActive)
        .Method("StartJiggle", static_cast<StartNow>(&JiggleController::StartJiggle))
        .Method("StopJiggle", &JiggleController::StopJiggle)
        .Method("StopJiggleImmediately", &JiggleController::StopJiggleImmediately)
        .Method("StopHairJiggle", &JiggleController::StopHairJiggle);

    // The statics IsPlaying and TriggerAutoIndex are not entered. A value stored in
    // autoStartJiggle lasts only until the state is next entered, because OnStateEntered sets it
    // to true.
    r.Register<MaskStateBehaviour>("MaskStateBehaviour")
        .Base<StateBase>()
        .Field("autoStartJiggle", &MaskStateBehaviour::autoStartJiggle)
        .Method("CancelJiggleStart", &MaskStateBehaviour::CancelJiggleStart);

    r.Register<LipstickAnimator>("LipstickAnimator")
        .Field("beginTime", &LipstickAnimator::beginTime);

    // Two of these fields can be replaced at start: autoIndex by the number of an AutoIndex on the
    // same object, and beginWith by a random draw when randomBegin is set. maskColorSet is a
    // result, set once a colour has been applied.
    r.Register<MaterialSelector>("MaterialSelector")
        .Base<ScriptBase>()
        .Field("meshRendererList", &MaterialSelector::meshRendererList)
        .Field("skinnedMeshRendererList", &MaterialSelector::skinnedMeshRendererList)
        .Field("mat", &MaterialSelector::mat)
        .Field("autoIndex", &MaterialSelector::autoIndex)
        .Field("beginWith", &MaterialSelector::beginWith)
        .Field("maskColorSet", &MaterialSelector::maskColorSet)
        .Field("randomBegin", &MaterialSelector::randomBegin)
        .Method("SetMaskColor", &MaterialSelector::SetMaskColor)
        .Method("ChangeMaskColor", &MaterialSelector::ChangeMaskColor);

    r.Register<MeshEffect>("MeshEffect")
        .Base<ScriptBase>()
        .Field("meshEffect", &MeshEffect::meshEffect)
        .Field("materialEffect", &MeshEffect::materialEffect)
        .Field("triggerEvent", &MeshEffect::triggerEvent)
        .Field("checkNumber", &MeshEffect::checkNumber)
        .Method("PlayEffect", &MeshEffect::PlayEffect);

    // material is the name of a shared material, not a reference to one; OnFrame looks it up and
    // does so again whenever the name changes.
    r.Register<MaterialMovement>("MaterialMovement")
        .Field("direction", &MaterialMovement::direction)
        .Field("propName", &MaterialMovement::propName)
        .Field("material", &MaterialMovement::material);

    r.Register<CustomAB_MaterialChange>("CustomAB_MaterialChange")
        .Base<ScriptBase>()
        .Field("meshRendererList", &CustomAB_MaterialChange::meshRendererList)
        .Field("skinnedMeshRendererList", &CustomAB_MaterialChange::skinnedMeshRendererList)
        .Field("mat", &CustomAB_MaterialChange::mat)
        .Method("Set", &CustomAB_MaterialChange::Set);

    r.Register<CustomAB_DeactivateObject>("CustomAB_DeactivateObject")
        .Base<ScriptBase>()
        .Field("obj", &CustomAB_DeactivateObject::obj)
        .Method("Set", &CustomAB_DeactivateObject::Set);
    // Has the same field and method texts as CustomAB_DeactivateObject, so only the class name
    // tells the two entries apart.
    r.Register<CustomAB2_DeactivateObject>("CustomAB2_DeactivateObject")
        .Base<ScriptBase>()
        .Field("obj", &CustomAB2_DeactivateObject::obj)
        .Method("Set", &CustomAB2_DeactivateObject::Set);
    r.Register<CustomAB_Head>("CustomAB_Head")
        .Base<ScriptBase>()
        .Method("Set", &CustomAB_Head::Set);
    r.Register<CustomAB_Mask>("CustomAB_Mask")
        .Base<ScriptBase>()
        .Method("Set", &CustomAB_Mask::Set);
    // The class has no members, so its name is all there is to enter.
    r.Register<MaskColorTrigger>("MaskColorTrigger");
}

}  // namespace game
