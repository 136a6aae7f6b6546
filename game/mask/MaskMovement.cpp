/*
 * The first touch, whether a begin or a hold, arms the mover and drops both listeners; from then
 * on each frame adds a +Z step scaled by frame time and global speed.
 */
#include "game/mask/MaskMovement.h"

#include "engine/runtime/Runtime.h"
#include "game/flow/OrvRemoteConfig.h"

namespace game {

void MaskMovement::OnEnabled() {
    AddEvent(OrvGameBase::EventName::TouchBegin, ORV_LISTENER(&MaskMovement::Begin));
    AddEvent(OrvGameBase::EventName::TouchHold, ORV_LISTENER(&MaskMovement::Begin));
}

void MaskMovement::OnStart() {
    self = Owner();
}

void MaskMovement::Begin(const engine::Arg&) {
    RemoveAllEvents();
    active = true;
}

void MaskMovement::OnFrame() {
    // Until OnStart sets self, an early touch moves nothing.
    if (!active || !self) return;
    const float step = speed * GetTime().frameTime * OrvRemoteConfig::GlobalGameSpeed;
    self->SetPosition(self->Position() + engine::Vec3(0.0f, 0.0f, 1.0f) * step);
}

}  // namespace game
