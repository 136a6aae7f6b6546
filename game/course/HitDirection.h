#pragma once
// The step a moving hazard (saw, punch bag) takes each physics step: when its direction of
// motion turns, the event trigger on its object gets the hit vector signed by the new direction,
// so knocked-off pieces fly the way the hazard moves.
#include "engine/core/Math.h"

namespace engine {
class Component;
}

namespace game {

// Writes the trigger's vector when `dir` differs from `lastDir` and stores `dir` in `lastDir`.
// Without a trigger on the object the component is disabled and `lastDir` kept, so its tracking
// stops for good.
void FollowHitDirection(engine::Component& hazard, int dir, int& lastDir,
                        const engine::Vec3& hitPower);

}  // namespace game
