#pragma once
// Marks a recolour spot in a scene; it carries no behaviour of its own.
#include "engine/core/Component.h"

namespace game {

class MaskColorTrigger : public engine::Component {};

}  // namespace game
