/*
 * Starts an endless scale pulse on its owner, delayed by the distance to the runner at that
 * moment, and ends it when the component is destroyed.
 */
#include "game/ui/CoinTween.h"

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "game/mask/PlayerController.h"

namespace game {

namespace {
constexpr float kPulseScale = 1.1f;
constexpr float kPulseSeconds = 0.5f;
constexpr float kDelayPerUnit = 0.04f;
}  // namespace

void CoinTween::OnStart() {
    // A pick-up 25 units away waits 25 * 0.04 = 1 second.
    const float d = glm::distance(Owner()->Position(), PlayerController::CurrentPosition);
    GetRuntime()
        .Tweens()
        .ScaleUniform(Owner(), kPulseScale, kPulseSeconds)
        .SetEase(engine::Ease::InSine)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetDelay(d * kDelayPerUnit);
}

void CoinTween::OnDestroyed() {
    // The loop count of -1 never runs out, so the tween has to be killed here.
    if (engine::Runtime* rt = Owner()->GetRuntime()) rt->Tweens().Kill(Owner());
    ScriptBase::OnDestroyed();
}

}  // namespace game
