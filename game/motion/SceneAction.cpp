#include "game/motion/SceneAction.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace game {

void SceneAction::Invoke(const std::string& owner) const {
    // Copied: a called method may change the list it was called from.
    const std::vector<SceneCall> copy = calls;
    for (const SceneCall& call : copy) {
        engine::Component* target = call.target.Alive();
        if (!target || !target->Type()) {
            engine::Log::Error("'" + owner + "': action '" + call.method + "' has no live target");
            continue;
        }
        if (!engine::TypeRegistry::Get().Invoke(*target, *target->Type(), call.method,
                                                engine::Arg())) {
            engine::Log::Error("'" + owner + "': no method '" + call.method + "' on '" +
                               target->TypeName() + "'");
        }
    }
}

void RegisterSceneActionTypes() {
    auto& r = engine::TypeRegistry::Get();
    r.Register<SceneCall>("SceneCall")
        .Field("target", &SceneCall::target)
        .Field("method", &SceneCall::method);
    r.Register<SceneAction>("SceneAction").Field("calls", &SceneAction::calls);
}

}  // namespace game
