#pragma once
// A course trigger volume that raises one configured bus event, with one configured argument,
// when something enters it, once per numbered object. Before raising it writes the number of
// the object that entered into TriggerAutoIndex (-1 for an object without a number), so the
// receivers can tell whether the event is meant for them.
#include <string>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Math.h"
#include "framework/EventName.h"
#include "framework/ScriptBase.h"
#include "game/course/ParamType.h"

namespace engine {
class Collider;
}

namespace game {

class OrvEventTrigger : public OrvGameBase::ScriptBase {
public:
    // Number of the object that entered a trigger last (or that a merge or the finish
    // addresses); the level's game loop sets it back to 0.
    static int TriggerAutoIndex;

    ParamType paramType = ParamType::None;
    int param1 = 0;
    float param2 = 0.0f;
    std::string param3;
    engine::Vec3 param4{0.0f};  // rewritten at run time by the saw and the punch bag
    OrvGameBase::EventName onTriggerEvent = OrvGameBase::EventName::Undefined;
    // Fire once in all: afterwards the own collider is off and this component is removed.
    bool destroyOnTrigger = true;
    std::vector<int> collidedWithList;  // numbers of the objects already handled

    // The argument `paramType` selects.
    engine::Arg EventArgument() const;

    void OnTriggerEntered(engine::Collider& other) override;

private:
    bool spent_ = false;  // fired with destroyOnTrigger; removal is due at the end of the frame
};

}  // namespace game
