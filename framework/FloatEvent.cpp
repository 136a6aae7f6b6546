#include "framework/FloatEvent.h"

namespace OrvGameBase {

void FloatEvent::AddListener(Callback listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void FloatEvent::RemoveAllListeners() {
    listeners_.clear();
}

void FloatEvent::Invoke(float value) const {
    InvokeSceneCalls(calls, engine::Arg(value), "FloatEvent");
    // A listener may add or remove listeners; the ones present at the start are called.
    const std::vector<Callback> snapshot = listeners_;
    for (const Callback& listener : snapshot)
        listener(value);
}

void FloatEvent::InvokeOnce(float value) {
    InvokeSceneCalls(calls, engine::Arg(value), "FloatEvent");
    std::vector<Callback> taken;
    taken.swap(listeners_);
    for (const Callback& listener : taken)
        listener(value);
}

}  // namespace OrvGameBase
