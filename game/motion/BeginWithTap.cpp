/*
 * Switches on the listed components at the first touch event. Nothing here switches them off
 * beforehand, so they must start disabled for the gate to have an effect.
 */
#include "game/motion/BeginWithTap.h"

#include "engine/anim/ClipPlayer.h"

namespace game {

void BeginWithTap::OnEnabled() {
    AddEvent(OrvGameBase::EventName::TouchBegin, ORV_LISTENER(&BeginWithTap::Run));
    AddEvent(OrvGameBase::EventName::TouchHold, ORV_LISTENER(&BeginWithTap::Run));
}

void BeginWithTap::Run(const engine::Arg&) {
    // Both listeners go, whichever fired, so a hold following the tap does not run this again.
    RemoveEvent(OrvGameBase::EventName::TouchBegin, ORV_LISTENER(&BeginWithTap::Run));
    RemoveEvent(OrvGameBase::EventName::TouchHold, ORV_LISTENER(&BeginWithTap::Run));
    for (const auto& script : scripts)
        if (engine::Component* c = script.Alive()) c->SetEnabled(true);
    for (const auto& animation : animations)
        if (engine::ClipPlayer* a = animation.Alive()) a->SetEnabled(true);
}

}  // namespace game
