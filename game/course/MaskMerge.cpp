/*
 * Settles a contact between the runner's mask and a course mask by comparing their levels, then
 * plays the result on both. OnCollisionStarted changes the levels first and starts the effects
 * afterwards: the winner pulses through Scale, while the loser goes through JustBackUp or
 * MeltAndDestroy, which both finish with KnockOffPieces. MeltAndDestroy carries on after it
 * returns, first as a push tween and then as MeltTask.
 */
#include "game/course/MaskMerge.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Haptics.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "framework/Events.h"
#include "game/course/MaskLevelController.h"
#include "game/course/OrvEventTrigger.h"
#include "game/flow/OrvRemoteConfig.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/MaskAnimator.h"
#include "game/mask/PlayerController.h"

namespace game {

namespace {

constexpr float kPulseScale = 1.2f;
constexpr float kPulseSeconds = 0.1f;
constexpr float kBackUpDistance = 2.0f;
constexpr float kBackUpSeconds = 0.75f;
constexpr float kPushOnDistance = 2.5f;
constexpr float kPushOnSeconds = 0.4f;
constexpr float kOvershoot = 1.5f;
constexpr float kMeltRate = 1.25f;
constexpr int kMeltHoldSteps = 5;
constexpr float kFallSeconds = 0.5f;

void Pulse(engine::Runtime& rt, engine::HapticPattern pattern) {
    engine::Haptics::Play(rt.GetPlatform(), pattern, rt.GetTime().unscaledTime);
}

}  // namespace

void MaskMerge::OnStart() {
    // Scale() goes back to this size before each pulse. Until it has been read, started_ keeps
    // Scale() from forcing the default size of 1 on the mask.
    restScale_ = Owner()->LocalScale();
    started_ = true;
    if (isPlayer) maskLevelController = engine::Ref(GetComponent<MaskLevelController>());
}

void MaskMerge::OnCollisionStarted(const engine::Collision& collision) {
    if (!isPlayer) return;
    engine::SceneObject* other = collision.otherObject.Alive();
    if (!other || !other->CompareTag("Collectable")) return;
    MaskLevelController* own = maskLevelController.Alive();
    auto* otherLevel = other->GetComponent<MaskLevelController>();
    auto* otherMerge = other->GetComponent<MaskMerge>();
    // Only a mask with a level and a merge of its own can be met.
    if (!own || !otherLevel || !otherMerge || otherMerge->isDestroyed) return;

    const int p = own->currentLevel;
    const int o = otherLevel->currentLevel;
    engine::Runtime& rt = GetRuntime();
    // A tie goes to the runner: at 5 against 5 the other branch runs and the runner reaches 10.
    if (o > p) {
        // With the runner at 8 and the other mask at 11, d is 3, which leaves 5 and 8. With 4
        // against 20, d is capped at 10: the other mask loses only min(10, 4) = 4 and keeps 16,
        // while the runner's level is held at 0 and the level fails. The winner gives up at most
        // p, which is less than o, so it stays above 0.
        const int d = std::min(o - p, kMaxLevelLoss);
        otherLevel->LevelDown(std::min(d, p));
        own->LevelDown(d, FailCause::HigherMask);
        otherMerge->Scale();
        JustBackUp();
        Pulse(rt, engine::HapticPattern::RigidImpact);
    } else {
        // The runner gains the whole level read before the meeting, so 12 against 5 becomes 17,
        // and the other mask then drops to 0.
        own->LevelUp(o);
        otherLevel->LevelDown(otherLevel->currentLevel);
        otherMerge->MeltAndDestroy();
        Scale();
        Pulse(rt, engine::HapticPattern::HeavyImpact);
    }
}

void MaskMerge::Scale() {
    scaleTween.Kill();
    // A pulse cut short would otherwise leave the mask a little larger for good.
    if (started_) Owner()->SetLocalScale(restScale_);
    scaleTween = GetRuntime()
                     .Tweens()
                     .ScaleUniform(Owner(), kPulseScale, kPulseSeconds)
                     .SetEase(engine::Ease::InSine)
                     .SetLoops(2, engine::LoopType::Yoyo);
}

void MaskMerge::KnockOffPieces() {
    for (MaskAnimator* display : Owner()->GetComponents<MaskAnimator>())
        display->hitBlend = false;
    const auto* index = GetComponent<AutoIndex>();
    // The events below carry no argument, so this static is what tells whose pieces are meant. It
    // has to be set before the loop raises them; -1 stands for a mask without a number.
    OrvEventTrigger::TriggerAutoIndex = index ? index->selfIndex : -1;
    for (int i = 0; i < kKnockOffs; ++i)
        InvokeEvent(OrvGameBase::EventName::RemoveMaskParts, engine::Arg());
}

void MaskMerge::JustBackUp() {
    PlayerController::ExtraForwardMultiplier = 0.0f;
    // The runner's mask rides on the runner: pushing the mask alone would leave it hanging
    // behind the runner's head for the rest of the course, so the runner is pushed back.
    engine::SceneObject* pushed = Owner();
    if (auto* runner = GetComponentInParent<PlayerController>()) pushed = runner->Owner();
    // A fixed world position taken now: a push that starts at z 30 ends at 28, after OutBack has
    // carried it a little past that point.
    const float back = pushed->Position().z - kBackUpDistance;
    // A second lost meeting during the push starts a new one: the first must not let the
    // runner run on while the second still pushes it back.
    pushBack_.Kill();
    pushBack_ = GetRuntime()
                    .Tweens()
                    .MoveZ(pushed, back, kBackUpSeconds)
                    .SetEase(engine::Ease::OutBack, kOvershoot)
                    .OnComplete([] { PlayerController::ExtraForwardMultiplier = 1.0f; });
    KnockOffPieces();
}

void MaskMerge::MeltAndDestroy() {
    if (isDestroyed) return;
    isDestroyed = true;
    // Contacts end at once, although the mask stays visible during the push and the melt.
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
    // The push takes 0.4 s and a display may be destroyed meanwhile, so only references are kept,
    // and MeltTask checks each one again before using it.
    std::vector<engine::Ref<MaskAnimator>> displays;
    for (MaskAnimator* display : Owner()->GetComponents<MaskAnimator>())
        displays.emplace_back(display);
    engine::Ref<MaskMerge> self(this);
    GetRuntime()
        .Tweens()
        .MoveZ(Owner(), Owner()->Position().z + kPushOnDistance, kPushOnSeconds)
        .SetEase(engine::Ease::OutBack, kOvershoot)
        .OnComplete([self, displays] {
            // The mask may be gone or no longer live when the push ends; then no melt is started.
            if (MaskMerge* m = self.Alive(); m && m->IsLive()) m->StartTask(m->MeltTask(displays));
        });
    KnockOffPieces();
}

engine::TimedTask MaskMerge::MeltTask(std::vector<engine::Ref<MaskAnimator>> displays) {
    float t = 0.0f;
    do {
        // The same amount feeds the displays and the total t, so the loop ends once a full 1.0 has
        // been melted. At game speed 1 and 0.02 s a frame, a is 0.025 and the melt takes about 40
        // frames, or 0.8 s. At game speed 0 nothing is added and the task keeps waiting.
        const float a = GetTime().frameTime * OrvRemoteConfig::GlobalGameSpeed * kMeltRate;
        for (auto& ref : displays) {
            if (MaskAnimator* display = ref.Alive(); display && display->Enabled())
                display->Melt(a, kMeltHoldSteps);
        }
        t += a;
        co_await engine::EndOfFrame();
    } while (t < 1.0f);
    for (auto& ref : displays) {
        if (MaskAnimator* display = ref.Alive()) display->SetEnabled(false);
    }
    // A kinematic body ignores gravity and constraints can hold it in place, so both are lifted to
    // let the mask drop during the half second before it is switched off.
    if (auto* body = GetComponent<engine::RigidBody>()) {
        body->SetKinematic(false);
        body->ClearConstraints();
        body->SetUseGravity(true);
    }
    co_await engine::WaitSeconds(kFallSeconds);
    Owner()->SetActive(false);
}

}  // namespace game
