#include "framework/ScriptBase.h"

#include "framework/TrackedSubscriptions.h"

namespace OrvGameBase {

ScriptBase::~ScriptBase() {
    // A component destroyed before it was ever created gets no destroy call, yet may have been
    // subscribed from outside; never leave the bus pointing at freed memory.
    if (!eventList.empty()) RemoveAllEvents();
}

void ScriptBase::AddEvent(EventName name, const Listener& action) {
    tracked::Add(eventList, safeToGo, name, action);
}

void ScriptBase::RemoveEvent(EventName name, const Listener& action) {
    tracked::Remove(eventList, name, action);
}

void ScriptBase::RemoveAllEvents() {
    tracked::RemoveAll(eventList);
}

void ScriptBase::InvokeEvent(EventName name, const engine::Arg& param) const {
    Events::InvokeEvent(name, param);
}

void ScriptBase::PrintAllRegisteredEvents() const {
    tracked::Print(eventList);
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
