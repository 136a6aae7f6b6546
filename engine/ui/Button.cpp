/*
 * Runs a button's click: first the reflected method named by the scene data, then the callback set
 * from code.
 */
#include "engine/ui/Button.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace engine {

void Button::Click() {
    if (!method.empty()) {
        Component* t = target ? target.Get() : nullptr;
        // The name is looked up at click time, so a wrong one is logged here and onClick still
        // runs.
        const MethodInfo* m = t && t->Type() ? t->Type()->FindMethod(method) : nullptr;
        if (!m) {
            Log::Error("Button '" + Owner()->Name() + "': no method '" + method + "' on " +
                       (t ? "'" + t->TypeName() + "'" : std::string("a missing target")));
        } else {
            m->invoke(*t, Arg{});
        }
    }
    if (onClick) onClick();
}

}  // namespace engine
