#pragma once
// What ScriptBase and StateBase share: an object of the engine type `Base` (a component, an
// animation-state behaviour) that records every subscription it makes to the bus through
// AddEvent, in `eventList`, and releases them all in one step when its subscription period
// ends; `safeToGo` is true once they were released and nothing was registered since. When the
// period ends is the subclass's to say. Each of the two bases has its own EventRegistry record
// type, alike in shape.
#include <vector>

#include "engine/core/Arg.h"
#include "framework/EventName.h"
#include "framework/Listener.h"

namespace OrvGameBase {

template <class Base>
class TrackedSubscriber : public Base {
public:
    struct EventRegistry {
        EventName name = EventName::Undefined;
        Listener action;
        friend bool operator==(const EventRegistry& a, const EventRegistry& b) {
            return a.name == b.name && a.action == b.action;
        }
    };

    // One record per subscription made through this object, in subscription order.
    std::vector<EventRegistry> eventList;
    // True once the recorded subscriptions were released and nothing was registered since.
    bool safeToGo = false;

    // An object torn down inside a subscription period (a component destroyed before it was
    // ever created, yet subscribed from outside; an animator torn down while the state is
    // active) never ran its release: the bus must not be left pointing at freed memory.
    ~TrackedSubscriber() override;

    // Records and subscribes `action`; a null listener is ignored.
    void AddEvent(EventName name, const Listener& action);
    // Drops the first matching record, and unsubscribes every registration of `action` from
    // the bus (also when no record matched).
    void RemoveEvent(EventName name, const Listener& action);
    void RemoveAllEvents();
    void InvokeEvent(EventName name, const engine::Arg& param) const;
    // One log line per record: "Event name: TouchBegin, action: OnTouchBegin".
    void PrintAllRegisteredEvents() const;

protected:
    // Ends the subscription period: releases the recorded subscriptions unless that was done
    // and nothing was registered since. True when it released.
    bool ReleaseEvents();
};

}  // namespace OrvGameBase
