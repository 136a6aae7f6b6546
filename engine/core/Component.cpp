#include "engine/core/Component.h"

#include "engine/core/Reflection.h"
#include "engine/runtime/Runtime.h"

namespace engine {

Component::~Component() {
    if (indexedIn_) indexedIn_->UnindexComponent(*this);
}

Runtime& Component::GetRuntime() const {
    if (owner_ && owner_->GetRuntime()) return *owner_->GetRuntime();
    return Runtime::Active();
}

Time& Component::GetTime() const {
    return GetRuntime().GetTime();
}
Random& Component::GetRandom() const {
    return GetRuntime().GetRandom();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_ && owner_->GetRuntime() && registered_)
        owner_->GetRuntime()->NotifyEnabledChanged(*this);
}

const std::string& Component::TypeName() const {
    return type_ ? type_->name : fallbackTypeName_;
}

TaskHandle Component::StartTask(TimedTask task) {
    return GetRuntime().Tasks().Start(*this, std::move(task));
}

void Component::StopTask(const TaskHandle& handle) {
    GetRuntime().Tasks().Stop(handle);
}

void Component::StopAllTasks() {
    if (Runtime* rt = Runtime::ActiveOrNull()) {
        (owner_ && owner_->GetRuntime() ? *owner_->GetRuntime() : *rt).Tasks().StopAll(*this);
    }
}

void Component::CallLater(std::string method, float delaySeconds) {
    GetRuntime().Tasks().CallLater(*this, std::move(method), delaySeconds);
}

void Component::CancelCallLater(std::string_view method) {
    GetRuntime().Tasks().CancelCallLater(*this, method);
}

bool Component::IsCallLaterPending(std::string_view method) const {
    return GetRuntime().Tasks().IsCallLaterPending(*this, method);
}

}  // namespace engine
