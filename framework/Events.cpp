#include "framework/Events.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace OrvGameBase {

std::array<std::optional<Events::OrvEvent>, Events::kSlots> Events::_EventList;
bool Events::_IsInitialized = false;
Events::RaiseObserver Events::raiseObserver_;

// ---- OrvEvent ----------------------------------------------------------------------------

void Events::OrvEvent::PrepareToModify() {
    if (!storageInUse_) return;
    // A running raise iterates the current storage: give it a copy to keep reading and
    // modify a fresh vector instead.
    std::vector<Listener> copy = listeners_;
    retired_.push_back(std::move(listeners_));
    listeners_ = std::move(copy);
    storageInUse_ = false;
}

void Events::OrvEvent::AddListener(const Listener& listener) {
    if (listener.IsNull()) return;  // it could never be called or removed meaningfully
    PrepareToModify();
    listeners_.push_back(listener);
}

void Events::OrvEvent::RemoveListener(const Listener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) return;
    PrepareToModify();
    std::erase(listeners_, listener);
}

void Events::OrvEvent::Invoke(const engine::Arg& param) {
    if (listeners_.empty()) return;
    // The snapshot of this raise: the storage as it is now, kept alive by copy on write.
    const Listener* const snapshot = listeners_.data();
    const size_t count = listeners_.size();

    struct RaiseScope {
        OrvEvent& event;
        explicit RaiseScope(OrvEvent& e) : event(e) {
            ++event.raiseDepth_;
            event.storageInUse_ = true;
        }
        // Runs also when a listener throws, so the event never stays marked as raising.
        ~RaiseScope() {
            if (--event.raiseDepth_ == 0) {
                event.storageInUse_ = false;
                event.retired_.clear();
            }
        }
        RaiseScope(const RaiseScope&) = delete;
        RaiseScope& operator=(const RaiseScope&) = delete;
    } scope(*this);

    for (size_t i = 0; i < count; ++i)
        snapshot[i].Invoke(param);
}

// ---- Events ------------------------------------------------------------------------------

void Events::Initialize() {
    if (_IsInitialized) return;
    for (const EventNameEntry& entry : AllEventNames()) {
        _EventList[static_cast<size_t>(static_cast<int32_t>(entry.name) - kMinEventNameValue)]
            .emplace();
    }
    _IsInitialized = true;
}

Events::OrvEvent& Events::Find(EventName name) {
    Initialize();
    const int32_t value = static_cast<int32_t>(name);
    if (value >= kMinEventNameValue && value <= kMaxEventNameValue) {
        auto& slot = _EventList[static_cast<size_t>(value - kMinEventNameValue)];
        if (slot) return *slot;
    }
    throw std::out_of_range("EventName " + std::to_string(value) + " is not an event");
}

void Events::AddEvent(EventName name, const Listener& listener) {
    Find(name).AddListener(listener);
}

void Events::RemoveEvent(EventName name, const Listener& listener) {
    Find(name).RemoveListener(listener);
}

Events::OrvEvent& Events::GetEvent(EventName name) {
    return Find(name);
}

void Events::InvokeEvent(EventName name, const engine::Arg& param) {
    OrvEvent& event = Find(name);
    if (raiseObserver_) raiseObserver_(name, param);
    event.Invoke(param);
}

void Events::SetRaiseObserver(RaiseObserver observer) {
    raiseObserver_ = std::move(observer);
}

size_t Events::ListenerCount(EventName name) {
    return Find(name).ListenerCount();
}

}  // namespace OrvGameBase
