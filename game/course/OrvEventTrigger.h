#pragma once
// The course's event trigger. For now it holds the side channel naming the object that entered
// a trigger (or the mask a merge or the finish addresses): -1 for an object without a number.
#include "framework/ScriptBase.h"

namespace game {

class OrvEventTrigger : public OrvGameBase::ScriptBase {
public:
    static int TriggerAutoIndex;
};

}  // namespace game
