#include "framework/StateBase.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "framework/Events.h"

namespace OrvGameBase {

StateBase::~StateBase() {
    // An animator torn down while its state is active never reports the exit.
    if (!eventList.empty()) RemoveAllEvents();
}

void StateBase::AddEvent(EventName name, const Listener& action) {
    if (action.IsNull()) return;
    eventList.push_back(EventRegistry{name, action});
    // A subscription made after a release must be released at the next exit.
    safeToGo = false;
    Events::AddEvent(name, action);
}

void StateBase::RemoveEvent(EventName name, const Listener& action) {
    const EventRegistry wanted{name, action};
    if (auto it = std::find(eventList.begin(), eventList.end(), wanted); it != eventList.end()) {
        eventList.erase(it);
    }
    Events::RemoveEvent(name, action);
}

void StateBase::RemoveAllEvents() {
    for (const EventRegistry& r : eventList)
        Events::RemoveEvent(r.name, r.action);
    eventList.clear();
}

void StateBase::InvokeEvent(EventName name, const engine::Arg& param) const {
    Events::InvokeEvent(name, param);
}

void StateBase::PrintAllRegisteredEvents() const {
    for (const EventRegistry& r : eventList) {
        engine::Log::Info("Event name: " + EventNameToString(r.name) +
                          ", action: " + r.action.MethodName());
    }
}

void StateBase::Release() {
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
