/*
 * Hooks ConfigFetched on enable, but the handler is empty and alters no state.
 */
#include "game/mask/CustomAB_Mask.h"

#include "framework/EventName.h"

namespace game {

void CustomAB_Mask::OnEnabled() {
    AddEvent(OrvGameBase::EventName::ConfigFetched, ORV_LISTENER(&CustomAB_Mask::Set));
}

void CustomAB_Mask::Set(const engine::Arg&) {}

}  // namespace game
