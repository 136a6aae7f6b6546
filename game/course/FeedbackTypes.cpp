/*
 * Describes EventFeedback to the engine's type registry: its base type, its data members and three
 * of its methods, each under a text name. The whole description is one chained expression, so
 * every call after Register adds to the entry opened there. Only member pointers are passed, which
 * means no EventFeedback object is created or read here.
 */
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "framework/ScriptBase.h"
#include "game/course/CourseAreaTypes.h"
#include "game/course/EventFeedback.h"

namespace game {

void RegisterFeedbackTypes() {
    // Held by reference so that the entry lands in the registry that Get hands out and not in a
    // local copy.
    auto& r = engine::TypeRegistry::Get();
    // The compiler checks the member pointers but not the strings beside them. Renaming a member
    // therefore breaks the build until its pointer is changed, while the registered name stays as
    // it was until someone edits the string too.
    r.Register<EventFeedback>("EventFeedback")
        .Base<OrvGameBase::ScriptBase>()
        .Field("runner", &EventFeedback::runner)
        .Field("maskOffset", &EventFeedback::maskOffset)
        .Field("pickupLift", &EventFeedback::pickupLift)
        .Field("fallLift", &EventFeedback::fallLift)
        .Field("pickupPreset", &EventFeedback::pickupPreset)
        .Field("joinPreset", &EventFeedback::joinPreset)
        .Field("knockOffPreset", &EventFeedback::knockOffPreset)
        .Field("fallPreset", &EventFeedback::fallPreset)
        .Field("meltPreset", &EventFeedback::meltPreset)
        .Field("hopPreset", &EventFeedback::hopPreset)
        .Field("dripOffset", &EventFeedback::dripOffset)
        .Field("dripPreset", &EventFeedback::dripPreset)
        .Field("dripInterval", &EventFeedback::dripInterval)
        .Field("maxDripsPerFrame", &EventFeedback::maxDripsPerFrame)
        .Field("pickupSound", &EventFeedback::pickupSound)
        .Field("knockOffSound", &EventFeedback::knockOffSound)
        .Field("hopSound", &EventFeedback::hopSound)
        .Field("fallSound", &EventFeedback::fallSound)
        .Field("dripSound", &EventFeedback::dripSound)
        .Field("pickupVolume", &EventFeedback::pickupVolume)
        .Field("knockOffVolume", &EventFeedback::knockOffVolume)
        .Field("hopVolume", &EventFeedback::hopVolume)
        .Field("fallVolume", &EventFeedback::fallVolume)
        .Field("dripVolume", &EventFeedback::dripVolume)
        .Field("dripSoundInterval", &EventFeedback::dripSoundInterval)
        .Field("shakeAmplitude", &EventFeedback::shakeAmplitude)
        .Field("shakeSeconds", &EventFeedback::shakeSeconds)
        .Field("flashColor", &EventFeedback::flashColor)
        .Field("flashSeconds", &EventFeedback::flashSeconds)
        .Method("Joined", &EventFeedback::Joined)
        .Method("KnockedOff", &EventFeedback::KnockedOff)
        .Method("FellAway", &EventFeedback::FellAway);
}

}  // namespace game
