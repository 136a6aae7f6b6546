#pragma once
// Marks a thief mannequin in the scenes; the behaviour is MannequinController's `isThief`.
#include "engine/core/Component.h"

namespace game {

class ThiefController : public engine::Component {};

}  // namespace game
