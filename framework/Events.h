#pragma once
// Events: the process-wide event bus. One event object per EventName; any code subscribes a
// listener to a name, unsubscribes it, or raises the name with one untyped argument, which
// calls every listener at once, in subscription order, before the raise returns.
//
// Main thread only; there is no locking. The bus initializes itself on first use and is never
// torn down: listener lists survive scene loads, so owners must remove their listeners (the
// ScriptBase and StateBase bases do that for their subscriptions).
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Arg.h"
#include "framework/EventName.h"
#include "framework/Listener.h"

namespace OrvGameBase {

class Events {
public:
    // The listeners of one name. A raise calls the listeners registered when it began, each
    // exactly once, even when listeners are added or removed (themselves included) meanwhile.
    //
    // Raises iterate the live vector without copying it, so a warm raise never allocates. A
    // change made while a raise of this event is running copies the vector first and keeps
    // the old one alive until the outermost raise has finished (copy on write); the running
    // raises keep reading the old one.
    class OrvEvent {
    public:
        // Appends `listener`; a null listener is ignored.
        void AddListener(const Listener& listener);
        // Removes every registration equal to `listener`; nothing when there is none.
        void RemoveListener(const Listener& listener);
        void Invoke(const engine::Arg& param);

        size_t ListenerCount() const { return listeners_.size(); }
        // True while a raise of this event is running (also a nested one).
        bool IsRaising() const { return raiseDepth_ > 0; }
        const std::vector<Listener>& Listeners() const { return listeners_; }

    private:
        void PrepareToModify();

        std::vector<Listener> listeners_;
        int raiseDepth_ = 0;
        // True while a running raise may still read listeners_'s storage.
        bool storageInUse_ = false;
        // Storage replaced during running raises; released when the outermost one ends.
        std::vector<std::vector<Listener>> retired_;
    };

    using RaiseObserver = std::function<void(EventName, const engine::Arg&)>;

    Events() = delete;

    // Fills the event table once; later calls return at once and keep every listener.
    static void Initialize();
    // Appends `listener` to the event of `name` (a listener added twice is called twice);
    // a null listener is ignored.
    static void AddEvent(EventName name, const Listener& listener);
    // Removes every registration of `listener` (same target and method) from `name`.
    static void RemoveEvent(EventName name, const Listener& listener);
    static OrvEvent& GetEvent(EventName name);
    // Calls every listener of `name` with `param`, in order of addition.
    static void InvokeEvent(EventName name, const engine::Arg& param);

    // Told of every raise before its listeners are called (reports, tools, tests); an empty
    // observer means none. Not to be replaced from inside the observer itself.
    static void SetRaiseObserver(RaiseObserver observer);
    // Number of registrations on `name` (tests and tools).
    static size_t ListenerCount(EventName name);

    // Each operation above throws std::out_of_range naming the number when `name` is not a
    // value of EventName: a name outside the enumeration is a programming error.

private:
    static constexpr size_t kSlots = kMaxEventNameValue - kMinEventNameValue + 1;

    static OrvEvent& Find(EventName name);

    // The event of each name, indexed by number + 1; an empty slot is a number that is not a
    // name. A flat table instead of a hash map: every raise starts with this lookup.
    static std::array<std::optional<OrvEvent>, kSlots> _EventList;
    static bool _IsInitialized;
    static RaiseObserver raiseObserver_;
};

}  // namespace OrvGameBase
