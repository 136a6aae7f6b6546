#pragma once
// SceneCall: one designer-wired call of a scene event: a component and the name of one of its
// registered methods, invoked through reflection with the event's argument. A call whose
// target is missing or destroyed is skipped; a method the target does not have is logged (once
// per call) naming the event's owner, the target and the method.
#include <string>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Object.h"

namespace engine {
class Component;
}

namespace OrvGameBase {

struct SceneCall {
    engine::Ref<engine::Component> target;
    std::string method;
    // Set once the missing method was logged, so a per-frame event logs it once.
    mutable bool reported = false;
};

// Invokes every call of `calls` with `arg`, in list order. `owner` names the event in logs.
void InvokeSceneCalls(const std::vector<SceneCall>& calls, const engine::Arg& arg,
                      const char* owner);

}  // namespace OrvGameBase
