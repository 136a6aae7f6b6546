#pragma once
// The subscription bookkeeping shared by ScriptBase and StateBase: each keeps its own list of
// EventRegistry records (the two record types are distinct by design but alike in shape) and
// its safeToGo flag, and these functions do the recording, removal and logging for both.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/EventName.h"
#include "framework/Events.h"
#include "framework/Listener.h"

namespace OrvGameBase::tracked {

template <class Registry>
void Add(std::vector<Registry>& list, bool& safeToGo, EventName name, const Listener& action) {
    if (action.IsNull()) return;
    list.push_back(Registry{name, action});
    // A subscription made after a release must be released again at the next one.
    safeToGo = false;
    Events::AddEvent(name, action);
}

template <class Registry>
void Remove(std::vector<Registry>& list, EventName name, const Listener& action) {
    const Registry wanted{name, action};
    if (auto it = std::find(list.begin(), list.end(), wanted); it != list.end()) list.erase(it);
    Events::RemoveEvent(name, action);
}

template <class Registry>
void RemoveAll(std::vector<Registry>& list) {
    for (const Registry& r : list)
        Events::RemoveEvent(r.name, r.action);
    list.clear();
}

template <class Registry>
void Print(const std::vector<Registry>& list) {
    for (const Registry& r : list) {
        engine::Log::Info("Event name: " + EventNameToString(r.name) +
                          ", action: " + r.action.MethodName());
    }
}

}  // namespace OrvGameBase::tracked
