#pragma once
// The OrvRemoteConfig service of the persistent "Orv Extensions" object. This first form only takes
// its place on that object; its behaviour comes with the service itself.
#include "framework/ScriptBase.h"

namespace game {

class OrvRemoteConfig : public OrvGameBase::ScriptBase {};

}  // namespace game
