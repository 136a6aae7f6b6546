#pragma once
// A designer-wired action without arguments: a list of (target component, method name) pairs
// set in the scene file and called by name through the reflection registry, in list order.
// Scene form: {"calls": [{"target": {"ref": "door/SimpleDoor"}, "method": "Open"}]}.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

struct SceneCall {
    engine::Ref<engine::Component> target;
    std::string method;
};

struct SceneAction {
    std::vector<SceneCall> calls;

    bool IsSet() const { return !calls.empty(); }
    // Calls every entry; a missing target or an unknown method is logged (naming `owner`, the
    // object whose action it is) and skipped, so one broken entry does not stop the others.
    void Invoke(const std::string& owner) const;
};

void RegisterSceneActionTypes();

}  // namespace game
