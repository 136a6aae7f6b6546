/*
 * Slides the blade between limit and -limit while a separate endless tween spins it. Anim chains
 * two slides through completion callbacks and calls itself again after the second; OnPhysicsStep
 * compares positions between steps and passes the sign to FollowHitDirection.
 */
#include "game/course/SawAnimator.h"

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "game/course/HitDirection.h"

namespace game {

void SawAnimator::OnStart() {
    selfTransform = Owner();
    Anim(beginPosition);
    // Each loop adds 30 degrees in 0.1 seconds, 300 degrees a second; Incremental carries on from
    // the last angle instead of snapping back.
    GetRuntime()
        .Tweens()
        .LocalRotate(Owner(), engine::Vec3(0.0f, 0.0f, kSpinDegrees), kSpinSeconds)
        .SetUpdate(engine::TweenUpdate::PhysicsStep)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental);
}

void SawAnimator::Anim(float begin) {
    if (!Owner()->ActiveInScene()) return;
    engine::TweenService& tweens = GetRuntime().Tweens();
    engine::Ref<SawAnimator> self(this);
    tweens.LocalMoveX(Owner(), limit, duration)
        .SetEase(engine::Ease::OutSine)
        .SetUpdate(engine::TweenUpdate::PhysicsStep)
        .OnComplete([self] {
            SawAnimator* saw = self.Alive();
            if (!saw) return;
            saw->GetRuntime()
                .Tweens()
                .LocalMoveX(saw->Owner(), -saw->limit, saw->duration)
                .SetEase(engine::Ease::OutSine)
                .SetUpdate(engine::TweenUpdate::PhysicsStep)
                .OnComplete([self] {
                    // Later cycles begin at 0: the start offset applies to the first slide only.
                    if (SawAnimator* s = self.Alive()) s->Anim(0.0f);
                });
        })
        .Goto(begin, true);
}

void SawAnimator::OnPhysicsStep() {
    const engine::Vec3 position = Owner()->Position();
    const int dir = position.x > prevPosition.x ? 1 : -1;
    prevPosition = position;
    FollowHitDirection(*this, dir, lastDir, hitPower);
}

}  // namespace game
