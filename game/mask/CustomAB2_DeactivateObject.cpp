/*
 * Registers for ConfigFetched on enable with an empty handler, so obj keeps its state.
 */
#include "game/mask/CustomAB2_DeactivateObject.h"

#include "framework/EventName.h"

namespace game {

void CustomAB2_DeactivateObject::OnEnabled() {
    AddEvent(OrvGameBase::EventName::ConfigFetched, ORV_LISTENER(&CustomAB2_DeactivateObject::Set));
}

void CustomAB2_DeactivateObject::Set(const engine::Arg&) {}

}  // namespace game
