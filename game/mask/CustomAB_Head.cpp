/*
 * Answers ConfigFetched with an empty handler, registered each time the component is enabled.
 */
#include "game/mask/CustomAB_Head.h"

#include "framework/EventName.h"

namespace game {

void CustomAB_Head::OnEnabled() {
    AddEvent(OrvGameBase::EventName::ConfigFetched, ORV_LISTENER(&CustomAB_Head::Set));
}

void CustomAB_Head::Set(const engine::Arg&) {}

}  // namespace game
