#include "game/mask/LipstickAnimator.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"

namespace game {

void LipstickAnimator::OnStart() {
    baseScale_ = Owner()->LocalScale();
    started_ = true;
    StartLoops();
}

void LipstickAnimator::OnEnabled() {
    // Disabling killed the loops mid-swing; starting them again from the rest scale keeps the
    // bobbing between the same two sizes instead of drifting toward the larger one.
    if (!started_) return;
    Owner()->SetLocalScale(baseScale_);
    StartLoops();
}

void LipstickAnimator::StartLoops() {
    engine::TweenService& tweens = GetRuntime().Tweens();
    const float phase = std::max(beginTime, 0.0f);
    tweens.ScaleUniform(Owner(), 1.35f, 0.5f)
        .SetEase(engine::Ease::InSine)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .Goto(phase, true);
    tweens.RotateBy(Owner(), engine::Vec3(0.0f, 10.0f, 0.0f), 0.5f)
        .SetEase(engine::Ease::InSine)
        .SetLoops(-1, engine::LoopType::Incremental)
        .Goto(phase, true);
}

void LipstickAnimator::OnDisabled() {
    GetRuntime().Tweens().Kill(Owner());
}

void LipstickAnimator::OnDestroyed() {
    GetRuntime().Tweens().Kill(Owner());
}

}  // namespace game
