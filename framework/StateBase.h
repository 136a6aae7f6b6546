#pragma once
// StateBase: the base of behaviours attached to animation states that use the event bus.
// Subscriptions made through it live from the entry of its state to the first of the state's
// exit and the state machine's exit, and are released then in one step. It owns no timed
// tasks.
#include "engine/anim/StateBehaviour.h"
#include "framework/TrackedSubscriber.h"

namespace OrvGameBase {

extern template class TrackedSubscriber<engine::StateBehaviour>;

class StateBase : public TrackedSubscriber<engine::StateBehaviour> {
public:
    // Subclasses call the base first, then subscribe (entered) or do their own work (left).
    void OnStateEntered() override;
    void OnStateLeft() override;
    void OnStateMachineLeft() override;
};

}  // namespace OrvGameBase
