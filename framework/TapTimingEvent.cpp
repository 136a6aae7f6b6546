/*
 * Hands the meter first to the calls wired in the scene, then to the code listeners in the order
 * they were added.
 */
#include "framework/TapTimingEvent.h"

#include "framework/TapTiming.h"

namespace OrvGameBase {

void TapTimingEvent::AddListener(Callback listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void TapTimingEvent::RemoveAllListeners() {
    listeners_.clear();
}

void TapTimingEvent::Invoke(TapTiming& meter) const {
    InvokeSceneCalls(calls, engine::Arg(static_cast<engine::Component*>(&meter)), "TapTimingEvent");
    // Runs over a copy, so a listener may add or clear listeners without invalidating this loop.
    const std::vector<Callback> snapshot = listeners_;
    for (const Callback& listener : snapshot)
        listener(meter);
}

}  // namespace OrvGameBase
