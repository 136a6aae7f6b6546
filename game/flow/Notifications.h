#pragma once
// The Notifications service of the persistent "Orv Extensions" object. This first form only takes
// its place on that object; its behaviour comes with the service itself.
#include "framework/ScriptBase.h"

namespace game {

class Notifications : public OrvGameBase::ScriptBase {};

}  // namespace game
