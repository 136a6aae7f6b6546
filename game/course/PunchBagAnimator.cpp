#include "game/course/PunchBagAnimator.h"

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "game/course/HitDirection.h"
#include "game/flow/OrvRemoteConfig.h"

namespace game {

void PunchBagAnimator::OnEnabled() {
    AddEvent(OrvGameBase::EventName::ConfigFetched, ORV_LISTENER(&PunchBagAnimator::SetDuration));
}

void PunchBagAnimator::OnStart() {
    selfTransform = Owner();
    Anim();
}

void PunchBagAnimator::SetDuration(const engine::Arg&) {
    modifiedDuration = duration / OrvRemoteConfig::GlobalGameSpeed;
}

void PunchBagAnimator::Anim() {
    if (!Owner()->ActiveInScene()) return;
    SetDuration(engine::Arg());
    engine::Ref<PunchBagAnimator> self(this);
    GetRuntime()
        .Tweens()
        .Rotate(Owner(), rotate, modifiedDuration, engine::RotateMode::Shortest)
        .SetEase(ease)
        .SetLoops(2, engine::LoopType::Yoyo)
        .SetUpdate(engine::TweenUpdate::PhysicsStep)
        .OnComplete([self] {
            PunchBagAnimator* bag = self.Alive();
            if (!bag) return;
            bag->GetRuntime()
                .Tweens()
                .Rotate(bag->Owner(), -bag->rotate, bag->modifiedDuration,
                        engine::RotateMode::Shortest)
                .SetEase(bag->ease)
                .SetLoops(2, engine::LoopType::Yoyo)
                .SetUpdate(engine::TweenUpdate::PhysicsStep)
                .OnComplete([self] {
                    if (PunchBagAnimator* b = self.Alive()) b->Anim();
                });
        });
}

void PunchBagAnimator::OnPhysicsStep() {
    const engine::Vec3 angles = Owner()->Euler();
    // The runtime reports angles in [0, 360), so a swing through rest jumps between 359 and 0:
    // the change is taken the short way round, or the bag would point its hits backwards for
    // one step just where it hangs lowest.
    float change = angles.z - prevAngles.z;
    if (change > 180.0f) change -= 360.0f;
    if (change <= -180.0f) change += 360.0f;
    const int dir = change > 0.0f ? 1 : -1;
    prevAngles = angles;
    FollowHitDirection(*this, dir, lastDir, hitPower);
}

}  // namespace game
