/*
 * Connects a component to the ObjectHost that supplies its time, random numbers and tasks. The
 * owner's host comes first, and the active host stands in when there is no owner or the owner has
 * none.
 */
#include "engine/core/Component.h"

#include "engine/core/ObjectHost.h"
#include "engine/core/Reflection.h"

namespace engine {

Component::~Component() {
    // Leaves the host's index before the memory goes, so no entry outlives the component.
    if (indexedIn_) indexedIn_->UnindexComponent(*this);
}

ObjectHost& Component::Host() const {
    if (owner_ && owner_->host_) return *owner_->host_;
    return ObjectHost::ActiveHost();
}

Time& Component::GetTime() const {
    return Host().GetTime();
}
Random& Component::GetRandom() const {
    return Host().GetRandom();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already changed when the host hears of it; an unregistered component just keeps
    // the new value.
    if (owner_ && owner_->host_ && registered_) owner_->host_->NotifyEnabledChanged(*this);
}

const std::string& Component::TypeName() const {
    return type_ ? type_->name : fallbackTypeName_;
}

TaskHandle Component::StartTask(TimedTask task) {
    return Host().Tasks().Start(*this, std::move(task));
}

void Component::StopTask(const TaskHandle& handle) {
    Host().Tasks().Stop(handle);
}

void Component::StopAllTasks() {
    // Unlike Host(), this accepts having no active host, and then does nothing.
    if (ObjectHost* active = ObjectHost::ActiveHostOrNull()) {
        (owner_ && owner_->host_ ? *owner_->host_ : *active).Tasks().StopAll(*this);
    }
}

void Component::CallLater(std::string method, float delaySeconds) {
    Host().Tasks().CallLater(*this, std::move(method), delaySeconds);
}

void Component::CancelCallLater(std::string_view method) {
    Host().Tasks().CancelCallLater(*this, method);
}

bool Component::IsCallLaterPending(std::string_view method) const {
    return Host().Tasks().IsCallLaterPending(*this, method);
}

}  // namespace engine
