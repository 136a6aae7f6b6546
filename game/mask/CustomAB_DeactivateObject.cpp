/*
 * Subscribes an empty handler to ConfigFetched on enable; the event's arrival changes nothing
 * here.
 */
#include "game/mask/CustomAB_DeactivateObject.h"

#include "framework/EventName.h"

namespace game {

void CustomAB_DeactivateObject::OnEnabled() {
    AddEvent(OrvGameBase::EventName::ConfigFetched, ORV_LISTENER(&CustomAB_DeactivateObject::Set));
}

void CustomAB_DeactivateObject::Set(const engine::Arg&) {}

}  // namespace game
