/*
 * Re-aims a hazard's knock-off vector sideways when its direction changes.
 */
#include "game/course/HitDirection.h"

#include "engine/core/Component.h"
#include "game/course/OrvEventTrigger.h"

namespace game {

void FollowHitDirection(engine::Component& hazard, int dir, int& lastDir,
                        const engine::Vec3& hitPower) {
    if (dir != lastDir) {
        auto* trigger = hazard.GetComponent<OrvEventTrigger>();
        if (!trigger) {
            hazard.SetEnabled(false);
            return;
        }
        // The x part alone takes the sign: (4, 2, 1) with `dir` -1 becomes (-4, 2, 1).
        trigger->param4 =
            engine::Vec3(hitPower.x * static_cast<float>(dir), hitPower.y, hitPower.z);
    }
    lastDir = dir;
}

}  // namespace game
