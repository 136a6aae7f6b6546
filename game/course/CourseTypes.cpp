/*
 * Describes the course's components to the engine's type registry, so that they can be handled by
 * name: each chain opens with the type's name, may state its base and then lists its fields and
 * methods. The chains all go through the one registry object fetched at the top, after the course
 * art has registered itself. The enums ParamType and FixerType are registered next to the
 * components they serve. Nothing is created here; a member left out of a chain simply has no
 * registered name.
 */
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "framework/ScriptBase.h"
#include "game/art/CourseArt.h"
#include "game/course/BadgeDistanceScale.h"
#include "game/course/CourseAreaTypes.h"
#include "game/course/Cutter.h"
#include "game/course/FixerType.h"
#include "game/course/MaskFixer.h"
#include "game/course/MaskLevelBG.h"
#include "game/course/MaskLevelController.h"
#include "game/course/MaskLevelText.h"
#include "game/course/MaskMelter.h"
#include "game/course/MaskMerge.h"
#include "game/course/OrvEventTrigger.h"
#include "game/course/ParamType.h"
#include "game/course/PunchBagAnimator.h"
#include "game/course/SawAnimator.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"

namespace game {

void RegisterCourseTypes() {
    CourseArt::Register();
    auto& r = engine::TypeRegistry::Get();
    // The event trigger, its parameter kinds and the melter.
    r.RegisterEnum<ParamType>(
        "ParamType", {{"None", 0}, {"Int", 1}, {"Float", 2}, {"String", 3}, {"Vector", 4}});
    // The quoted names are written apart from the member pointers. Renaming a C++ member therefore
    // leaves its registered name as it was, and the two have to be kept in step by hand.
    r.Register<OrvEventTrigger>("OrvEventTrigger")
        .Base<OrvGameBase::ScriptBase>()
        .Field("paramType", &OrvEventTrigger::paramType)
        .Field("param1", &OrvEventTrigger::param1)
        .Field("param2", &OrvEventTrigger::param2)
        .Field("param3", &OrvEventTrigger::param3)
        .Field("param4", &OrvEventTrigger::param4)
        .Field("onTriggerEvent", &OrvEventTrigger::onTriggerEvent)
        .Field("destroyOnTrigger", &OrvEventTrigger::destroyOnTrigger);
    r.Register<MaskMelter>("MaskMelter");
    // The numbers are spelled out rather than taken from the enum, so a change of order in
    // FixerType has to be repeated here, as with ParamType above.
    r.RegisterEnum<FixerType>("FixerType", {{"Fix", 0}, {"SetColor", 1}});
    r.Register<Cutter>("Cutter").Base<OrvGameBase::ScriptBase>().Field("drop", &Cutter::drop);
    // Above(0) stands directly after `duration`, the field it bounds; a field put between the two
    // would take the bound instead.
    r.Register<SawAnimator>("SawAnimator")
        .Field("limit", &SawAnimator::limit)
        .Field("duration", &SawAnimator::duration)
        .Above(0)
        .Field("beginPosition", &SawAnimator::beginPosition)
        .Field("hitPower", &SawAnimator::hitPower);
    r.Register<PunchBagAnimator>("PunchBagAnimator")
        .Base<OrvGameBase::ScriptBase>()
        .Field("rotate", &PunchBagAnimator::rotate)
        .Field("duration", &PunchBagAnimator::duration)
        .Above(0)
        .Field("ease", &PunchBagAnimator::ease)
        .Field("hitPower", &PunchBagAnimator::hitPower)
        .Method("Anim", &PunchBagAnimator::Anim)
        .Method("SetDuration", &PunchBagAnimator::SetDuration);
    // The range belongs to `randomIndex`. Its upper end is Collectable's own constant, so it
    // follows when that constant changes.
    r.Register<MaskFixer>("MaskFixer")
        .Base<OrvGameBase::ScriptBase>()
        .Field("fixerType", &MaskFixer::fixerType)
        .Field("randomIndex", &MaskFixer::randomIndex)
        .Range(-1, Collectable::kMaxVariant)
        .Field("activateOnTrigger", &MaskFixer::activateOnTrigger)
        .Field("deactivateOnTrigger", &MaskFixer::deactivateOnTrigger)
        .Field("useTweenForActivation", &MaskFixer::useTweenForActivation)
        .Field("colorChanger", &MaskFixer::colorChanger)
        .Field("randomColors", &MaskFixer::randomColors);
    // LevelDown has no registered name: Cutter calls it directly on the component.
    r.Register<MaskLevelController>("MaskLevelController")
        .Base<OrvGameBase::ScriptBase>()
        .Field("currentLevel", &MaskLevelController::currentLevel)
        .Field("isPlayer", &MaskLevelController::isPlayer)
        .Method("NewCollectable", &MaskLevelController::NewCollectable);
    r.Register<MaskMerge>("MaskMerge")
        .Base<OrvGameBase::ScriptBase>()
        .Field("isPlayer", &MaskMerge::isPlayer)
        .Method("Scale", &MaskMerge::Scale)
        .Method("JustBackUp", &MaskMerge::JustBackUp)
        .Method("MeltAndDestroy", &MaskMerge::MeltAndDestroy);
    r.Register<MaskLevelBG>("MaskLevelBG")
        .Base<OrvGameBase::ScriptBase>()
        .Field("higherColor", &MaskLevelBG::higherColor)
        .Field("lowerColor", &MaskLevelBG::lowerColor)
        .Field("autoIndexer", &MaskLevelBG::autoIndexer)
        .Method("SetBGColor", &MaskLevelBG::SetBGColor)
        .Method("Hide", &MaskLevelBG::Hide);
    r.Register<MaskLevelText>("MaskLevelText")
        .Base<OrvGameBase::ScriptBase>()
        .Field("prefix", &MaskLevelText::prefix)
        .Field("autoIndexer", &MaskLevelText::autoIndexer)
        .Method("SetText", &MaskLevelText::SetText);
    // Neither field is bounded here because GrowthFor copes with odd values: a `minScreenHeight`
    // of 0 or less gives a growth of 1, and a `maxScale` of 0.5 is treated as 1.
    r.Register<BadgeDistanceScale>("BadgeDistanceScale")
        .Base<OrvGameBase::ScriptBase>()
        .Field("minScreenHeight", &BadgeDistanceScale::minScreenHeight)
        .Field("maxScale", &BadgeDistanceScale::maxScale);
}

}  // namespace game
