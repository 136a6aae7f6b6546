/*
 * Keeps a private record beside each bus subscription so that an object can undo its own without
 * knowing who made them. AddEvent writes to both the record and the bus, ReleaseEvents empties
 * both once per period, and the destructor covers whatever is still recorded.
 */
#include "framework/TrackedSubscriber.h"

#include <algorithm>
#include <string>

#include "engine/anim/StateBehaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "framework/Events.h"

namespace OrvGameBase {

template <class Base>
TrackedSubscriber<Base>::~TrackedSubscriber() {
    if (!eventList.empty()) RemoveAllEvents();
}

template <class Base>
void TrackedSubscriber<Base>::AddEvent(EventName name, const Listener& action) {
    if (action.IsNull()) return;
    eventList.push_back(EventRegistry{name, action});
    // A subscription made after a release must be released again at the next one.
    safeToGo = false;
    Events::AddEvent(name, action);
}

template <class Base>
void TrackedSubscriber<Base>::RemoveEvent(EventName name, const Listener& action) {
    const EventRegistry wanted{name, action};
    if (auto it = std::find(eventList.begin(), eventList.end(), wanted); it != eventList.end())
        eventList.erase(it);
    Events::RemoveEvent(name, action);
}

template <class Base>
void TrackedSubscriber<Base>::RemoveAllEvents() {
    // Calls the bus directly: this class's own RemoveEvent would erase from eventList while the
    // loop walks it.
    for (const EventRegistry& r : eventList)
        Events::RemoveEvent(r.name, r.action);
    eventList.clear();
}

template <class Base>
void TrackedSubscriber<Base>::InvokeEvent(EventName name, const engine::Arg& param) const {
    Events::InvokeEvent(name, param);
}

template <class Base>
void TrackedSubscriber<Base>::PrintAllRegisteredEvents() const {
    for (const EventRegistry& r : eventList) {
        engine::Log::Info("Event name: " + EventNameToString(r.name) +
                          ", action: " + r.action.MethodName());
    }
}

template <class Base>
bool TrackedSubscriber<Base>::ReleaseEvents() {
    // A second call without a new AddEvent in between returns false and does nothing.
    if (safeToGo) return false;
    RemoveAllEvents();
    safeToGo = true;
    return true;
}

// The member definitions are in this source file, so a further base type needs its own line here
// to link.
template class TrackedSubscriber<engine::Component>;
template class TrackedSubscriber<engine::StateBehaviour>;

}  // namespace OrvGameBase
