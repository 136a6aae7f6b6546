#pragma once
// StateBase: the base of behaviours attached to animation states that use the event bus.
// Subscriptions made through it live from the entry of its state to the first of the state's
// exit and the state machine's exit, and are released then in one step.
#include <vector>

#include "engine/anim/StateBehaviour.h"
#include "engine/core/Arg.h"
#include "framework/EventName.h"
#include "framework/Listener.h"

namespace OrvGameBase {

class StateBase : public engine::StateBehaviour {
public:
    struct EventRegistry {
        EventName name = EventName::Undefined;
        Listener action;
        friend bool operator==(const EventRegistry& a, const EventRegistry& b) {
            return a.name == b.name && a.action == b.action;
        }
    };

    // One record per subscription made through this behaviour, in subscription order.
    std::vector<EventRegistry> eventList;
    // True once the recorded subscriptions were released and nothing was registered since.
    bool safeToGo = false;

    ~StateBase() override;

    // Records and subscribes `action`; a null listener is ignored.
    void AddEvent(EventName name, const Listener& action);
    // Drops the first matching record, and unsubscribes every registration of `action` from
    // the bus (also when no record matched).
    void RemoveEvent(EventName name, const Listener& action);
    void RemoveAllEvents();
    void InvokeEvent(EventName name, const engine::Arg& param) const;
    // One log line per record: "Event name: StopJiggle, action: OnStopJiggle".
    void PrintAllRegisteredEvents() const;

    // Subclasses call the base first, then subscribe (entered) or do their own work (left).
    void OnStateEntered() override;
    void OnStateLeft() override;
    void OnStateMachineLeft() override;

private:
    void Release();
};

}  // namespace OrvGameBase
