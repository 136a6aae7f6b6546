#include "game/motion/SceneAction.h"

#include "engine/core/Reflection.h"

namespace game {

void SceneAction::Invoke(const std::string& owner) const {
    // Copied: a called method may change the list it was called from.
    const std::vector<OrvGameBase::SceneCall> copy = calls;
    OrvGameBase::InvokeSceneCalls(copy, engine::Arg(), owner.c_str());
}

void RegisterSceneActionTypes() {
    engine::TypeRegistry::Get()
        .Register<SceneAction>("SceneAction")
        .Field("calls", &SceneAction::calls);
}

}  // namespace game
