/*
 * Raises a configured event when something enters the trigger, once for each numbered object.
 * OnTriggerEntered first publishes the entrant's number in TriggerAutoIndex, so listeners can tell
 * who entered, and EventArgument supplies the value chosen by paramType. Entrants without a number
 * are not remembered and fire the event at each entry.
 */
#include "game/course/OrvEventTrigger.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Runtime.h"
#include "framework/Events.h"
#include "framework/RunState.h"
#include "game/mask/AutoIndex.h"

namespace game {

int OrvEventTrigger::TriggerAutoIndex = 0;

namespace {
using OrvGameBase::RunState;
[[maybe_unused]] const bool kRunState[] = {
    RunState::Owns("OrvEventTrigger::TriggerAutoIndex", OrvEventTrigger::TriggerAutoIndex, 0,
                   RunState::Lifetime::Scene),
};
}  // namespace

engine::Arg OrvEventTrigger::EventArgument() const {
    switch (paramType) {
        case ParamType::None:
            return engine::Arg();
        case ParamType::Int:
            return engine::Arg(param1);
        case ParamType::Float:
            return engine::Arg(param2);
        case ParamType::String:
            return engine::Arg(param3);
        case ParamType::Vector:
            return engine::Arg(param4);
    }
    // Reached only if paramType holds a value outside the cases above; it then counts as None.
    return engine::Arg();
}

void OrvEventTrigger::OnTriggerEntered(engine::Collider& other) {
    // Further entries in the step that used up a one-shot trigger must not fire it again.
    if (spent_ || !Enabled()) return;
    // Cleared first, so that an entrant without a number is not mistaken for the previous one.
    TriggerAutoIndex = -1;
    engine::SceneObject* entering = other.Owner();
    if (const auto* autoIndex = entering ? entering->GetComponent<AutoIndex>() : nullptr) {
        TriggerAutoIndex = autoIndex->selfIndex;
        // If number 3 enters twice, the second entry stops here, with TriggerAutoIndex already set
        // to 3.
        if (std::find(collidedWithList.begin(), collidedWithList.end(), TriggerAutoIndex) !=
            collidedWithList.end()) {
            return;
        }
        collidedWithList.push_back(TriggerAutoIndex);
    }
    // Undefined is "no event" in the scene data; the bus has no listeners for it.
    if (onTriggerEvent != OrvGameBase::EventName::Undefined) {
        InvokeEvent(onTriggerEvent, EventArgument());
    }
    if (destroyOnTrigger) {
        spent_ = true;
        if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
        // Only this component is destroyed; its object stays, with the collider switched off.
        GetRuntime().Destroy(this);
    }
}

}  // namespace game
