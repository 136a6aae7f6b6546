#pragma once
// FloatEvent: an event carrying one float, wired in the scene (a list of target + method
// calls) and by code (listeners added at run time). Invoking calls the scene calls first, then
// the code listeners, each in the order added. RemoveAllListeners drops the code listeners
// only: what the designer wired stays.
#include <functional>
#include <vector>

#include "framework/SceneCall.h"

namespace OrvGameBase {

class FloatEvent {
public:
    using Callback = std::function<void(float)>;

    std::vector<SceneCall> calls;

    void AddListener(Callback listener);
    void RemoveAllListeners();
    size_t ListenerCount() const { return listeners_.size(); }
    void Invoke(float value) const;
    // Invokes once for the listeners added so far and drops them before calling them, so a
    // listener that adds another one for the next time keeps it.
    void InvokeOnce(float value);

private:
    std::vector<Callback> listeners_;
};

}  // namespace OrvGameBase
