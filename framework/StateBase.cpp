/*
 * Passes the event bus calls of an animation state to the shared tracked helpers together with
 * this object's own record list, and ties their release to the state callbacks.
 */
#include "framework/StateBase.h"

#include "framework/TrackedSubscriptions.h"

namespace OrvGameBase {

StateBase::~StateBase() {
    // An animator torn down while its state is active never reports the exit.
    if (!eventList.empty()) RemoveAllEvents();
}

void StateBase::AddEvent(EventName name, const Listener& action) {
    tracked::Add(eventList, safeToGo, name, action);
}

void StateBase::RemoveEvent(EventName name, const Listener& action) {
    tracked::Remove(eventList, name, action);
}

void StateBase::RemoveAllEvents() {
    tracked::RemoveAll(eventList);
}

void StateBase::InvokeEvent(EventName name, const engine::Arg& param) const {
    Events::InvokeEvent(name, param);
}

void StateBase::PrintAllRegisteredEvents() const {
    tracked::Print(eventList);
}

void StateBase::Release() {
    // State exit and state machine exit can both arrive; the first one releases, and the flag
    // makes the second return at once.
    if (safeToGo) return;
    RemoveAllEvents();
    safeToGo = true;
}

void StateBase::OnStateEntered() {
    safeToGo = false;
}

void StateBase::OnStateLeft() {
    Release();
}

void StateBase::OnStateMachineLeft() {
    Release();
}

}  // namespace OrvGameBase
