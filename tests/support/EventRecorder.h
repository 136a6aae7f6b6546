/*
 * Keeps a log that a bus observer fills and that tests query by name afterwards. The constructor
 * sets the observer and the destructor sets a null one, without putting back an observer that was
 * there before, so recorders should not overlap in time. The queries scan the log from the front,
 * so their results keep the raise order.
 */
#pragma once
// Records every bus event raised while it lives (name and argument, in raise order).
#include <string>
#include <vector>

#include "engine/core/Arg.h"
#include "framework/EventName.h"
#include "framework/Events.h"

namespace testsupport {

class EventRecorder {
public:
    struct Entry {
        OrvGameBase::EventName name;
        engine::Arg arg;
    };
    EventRecorder() {
        OrvGameBase::Events::SetRaiseObserver(
            [this](OrvGameBase::EventName n, const engine::Arg& a) {
                entries_.push_back({n, a});
            });
    }
    ~EventRecorder() { OrvGameBase::Events::SetRaiseObserver(nullptr); }
    // The observer holds this object's address, so a copy would receive no events, yet its
    // destructor would still cut the original off.
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    const std::vector<Entry>& Entries() const { return entries_; }
    // The events raised, LATE_UPDATE and TouchHold left out unless asked for.
    std::vector<OrvGameBase::EventName> Names(bool includeEveryFrame = false) const {
        std::vector<OrvGameBase::EventName> out;
        for (const auto& e : entries_) {
            if (!includeEveryFrame && (e.name == OrvGameBase::EventName::LATE_UPDATE ||
                                       e.name == OrvGameBase::EventName::TouchHold)) {
                continue;
            }
            out.push_back(e.name);
        }
        return out;
    }
    // Gives one argument per raise, repeats included, and an empty list when the event was not
    // raised.
    std::vector<engine::Arg> ArgsOf(OrvGameBase::EventName name) const {
        std::vector<engine::Arg> out;
        for (const auto& e : entries_) {
            if (e.name == name) out.push_back(e.arg);
        }
        return out;
    }
    int Count(OrvGameBase::EventName name) const {
        int n = 0;
        for (const auto& e : entries_)
            n += e.name == name;
        return n;
    }
    // The observer stays set, so recording goes on from an empty log.
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace testsupport
