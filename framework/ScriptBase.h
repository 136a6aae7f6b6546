#pragma once
// ScriptBase: the base of game components that use the event bus. Every subscription made
// through it is recorded, and all of them are released (with the component's timed tasks)
// when the component is disabled or destroyed, so no listener of a dead object stays on the
// process-wide bus.
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Component.h"
#include "framework/EventName.h"
#include "framework/Listener.h"

namespace OrvGameBase {

class ScriptBase : public engine::Component {
public:
    struct EventRegistry {
        EventName name = EventName::Undefined;
        Listener action;
        friend bool operator==(const EventRegistry& a, const EventRegistry& b) {
            return a.name == b.name && a.action == b.action;
        }
    };

    // One record per subscription made through this component, in subscription order.
    std::vector<EventRegistry> eventList;
    // True once the recorded subscriptions were released and nothing was registered since.
    bool safeToGo = false;

    ~ScriptBase() override;

    // Records and subscribes `action`; a null listener is ignored.
    void AddEvent(EventName name, const Listener& action);
    // Drops the first matching record, and unsubscribes every registration of `action` from
    // the bus (also when no record matched).
    void RemoveEvent(EventName name, const Listener& action);
    void RemoveAllEvents();
    void InvokeEvent(EventName name, const engine::Arg& param) const;
    // One log line per record: "Event name: TouchBegin, action: OnTouchBegin".
    void PrintAllRegisteredEvents() const;

    // Releases the subscriptions and stops the timed tasks. Subclasses that override it call
    // the base; the destroy step runs it too.
    void OnDisabled() override;
    void OnDestroyed() override;

protected:
    void BeforeEnabled() override;
    // These release as well, so a subclass that forgets to call its base still releases.
    void AfterDisabled() override;
    void AfterDestroyed() override;

private:
    void Release();
};

}  // namespace OrvGameBase
