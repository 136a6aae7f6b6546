#pragma once
// A designer-wired action without arguments: the scene's list of (target component, method
// name) calls, invoked by name through the reflection registry in list order.
// Scene form: {"calls": [{"target": {"ref": "door/SimpleDoor"}, "method": "Open"}]}.
#include <string>
#include <vector>

#include "framework/SceneCall.h"

namespace game {

struct SceneAction {
    std::vector<OrvGameBase::SceneCall> calls;

    bool IsSet() const { return !calls.empty(); }
    // Calls every entry; a missing target is skipped and an unknown method logged, naming
    // `owner`, the object whose action it is.
    void Invoke(const std::string& owner) const;
};

void RegisterSceneActionTypes();

}  // namespace game
