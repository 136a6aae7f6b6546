/*
 * Entering the state raises a shared flag and starts listening for a stop request. Leaving lowers
 * the flag, publishes the carrier number found on the animator's object or its ancestors, and then
 * raises StartJiggle unless a stop request came in between.
 */
#include "game/mask/MaskStateBehaviour.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "framework/EventName.h"
#include "framework/RunState.h"
#include "game/mask/AutoIndex.h"

namespace game {

using OrvGameBase::EventName;

bool MaskStateBehaviour::IsPlaying = false;
int MaskStateBehaviour::TriggerAutoIndex = 0;

namespace {
using OrvGameBase::RunState;
[[maybe_unused]] const bool kRunState[] = {
    RunState::Owns("MaskStateBehaviour::IsPlaying", MaskStateBehaviour::IsPlaying, false),
    RunState::Owns("MaskStateBehaviour::TriggerAutoIndex", MaskStateBehaviour::TriggerAutoIndex, 0,
                   RunState::Lifetime::Scene),
};
}  // namespace

void MaskStateBehaviour::OnStateEntered() {
    StateBase::OnStateEntered();
    IsPlaying = true;
    AddEvent(EventName::StopJiggle, ORV_LISTENER(&MaskStateBehaviour::CancelJiggleStart));
    // Set again on every entry, because a stop request during an earlier play leaves it false.
    autoStartJiggle = true;
}

void MaskStateBehaviour::OnStateLeft() {
    StateBase::OnStateLeft();
    IsPlaying = false;
    const engine::SceneObject* animator = AnimatorObject();
    const AutoIndex* index = animator ? animator->GetComponentInParent<AutoIndex>() : nullptr;
    if (index) {
        TriggerAutoIndex = index->selfIndex;
    } else {
        // No mask owns this animation: name none, so only the runner's mask resumes swaying
        // instead of whichever mask the channel named before.
        engine::Log::Error("MaskStateBehaviour on '" +
                           (animator ? animator->Name() : std::string("?")) +
                           "': no AutoIndex on the animator's object or its ancestors");
        TriggerAutoIndex = -1;
    }
    // Must come after TriggerAutoIndex is written: the event's argument is empty, so the static is
    // what names the carrier, for example 2 for a mask whose AutoIndex holds 2, or -1 if none was
    // found.
    if (autoStartJiggle) InvokeEvent(EventName::StartJiggle, engine::Arg());
}

void MaskStateBehaviour::CancelJiggleStart(const engine::Arg&) {
    autoStartJiggle = false;
}

}  // namespace game
