#include "framework/ScriptBase.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "framework/Events.h"

namespace OrvGameBase {

ScriptBase::~ScriptBase() {
    // A component destroyed before it was ever created gets no destroy call, yet may have been
    // subscribed from outside; never leave the bus pointing at freed memory.
    if (!eventList.empty()) RemoveAllEvents();
}

void ScriptBase::AddEvent(EventName name, const Listener& action) {
    if (action.IsNull()) return;
    eventList.push_back(EventRegistry{name, action});
    // A subscription made after a release (while disabled) must be released again later.
    safeToGo = false;
    Events::AddEvent(name, action);
}

void ScriptBase::RemoveEvent(EventName name, const Listener& action) {
    const EventRegistry wanted{name, action};
    if (auto it = std::find(eventList.begin(), eventList.end(), wanted); it != eventList.end()) {
        eventList.erase(it);
    }
    Events::RemoveEvent(name, action);
}

void ScriptBase::RemoveAllEvents() {
    for (const EventRegistry& r : eventList)
        Events::RemoveEvent(r.name, r.action);
    eventList.clear();
}

void ScriptBase::InvokeEvent(EventName name, const engine::Arg& param) const {
    Events::InvokeEvent(name, param);
}

void ScriptBase::PrintAllRegisteredEvents() const {
    for (const EventRegistry& r : eventList) {
        engine::Log::Info("Event name: " + EventNameToString(r.name) +
                          ", action: " + r.action.MethodName());
    }
}

void ScriptBase::Release() {
    if (safeToGo) return;
    RemoveAllEvents();
    StopAllTasks();
    safeToGo = true;
}

void ScriptBase::BeforeEnabled() {
    safeToGo = false;
}

void ScriptBase::OnDisabled() {
    Release();
}

void ScriptBase::OnDestroyed() {
    OnDisabled();
}

void ScriptBase::AfterDisabled() {
    Release();
}

void ScriptBase::AfterDestroyed() {
    Release();
}

}  // namespace OrvGameBase
