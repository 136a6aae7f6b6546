#pragma once
// TapTimingEvent: an event carrying a tap-timing meter, wired in the scene (target + method
// calls, which receive the meter as a component argument) and by code.
#include <functional>
#include <vector>

#include "framework/SceneCall.h"

namespace OrvGameBase {

class TapTiming;

class TapTimingEvent {
public:
    using Callback = std::function<void(TapTiming&)>;

    std::vector<SceneCall> calls;

    void AddListener(Callback listener);
    void RemoveAllListeners();
    void Invoke(TapTiming& meter) const;

private:
    std::vector<Callback> listeners_;
};

}  // namespace OrvGameBase
