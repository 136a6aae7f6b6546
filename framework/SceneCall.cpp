/*
 * Runs the wired calls of one event by looking up each method name on its live target through
 * reflection and passing the same argument on to it.
 */
#include "framework/SceneCall.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace OrvGameBase {

void InvokeSceneCalls(const std::vector<SceneCall>& calls, const engine::Arg& arg,
                      const char* owner) {
    // A call may change the list (a target re-wiring the event); walk a copy.
    const std::vector<SceneCall> snapshot = calls;
    for (size_t i = 0; i < snapshot.size(); ++i) {
        const SceneCall& call = snapshot[i];
        engine::Component* target = call.target.Alive();
        if (!target || call.method.empty()) continue;
        const engine::TypeInfo* type = target->Type();
        const engine::MethodInfo* method = type ? type->FindMethod(call.method) : nullptr;
        bool ok = method && method->invoke(*target, arg);
        // The flag is set in the caller's list, since a mark on the snapshot would vanish on
        // return and the error would be logged at every event. The index is checked again because
        // an earlier call may have shortened that list.
        if (!ok && i < calls.size() && !calls[i].reported) {
            calls[i].reported = true;
            engine::Log::Error(
                std::string(owner) + ": " +
                (method ? "method '" + call.method + "' of '" + target->TypeName() +
                              "' does not take " + arg.Describe()
                        : "no method '" + call.method + "' on '" + target->TypeName() + "'") +
                " (object '" + target->Owner()->Name() + "')");
        }
    }
}

}  // namespace OrvGameBase
