/*
 * Moves a mask from the track onto a mannequin's head in stages that share `mask` and
 * `handTarget`. The trigger claims the mask and starts the animation, whose events drive the rest:
 * TakeMaskToHand pays the player and starts FollowHand, then PlaceTheMaskToHead ends that task by
 * clearing handTarget and starts MoveToHead. Both tasks write the mask's pose once per frame, so
 * they must not run on it together.
 */
#include "game/course/MannequinController.h"

#include <algorithm>

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "framework/Events.h"
#include "game/course/DiamondUIAnim.h"
#include "game/course/OrvEventTrigger.h"
#include "game/flow/GameLoop.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"
#include "game/mask/ItemValueCounter.h"
#include "game/mask/JiggleController.h"
#include "game/mask/MaskAnimator.h"

namespace game {

namespace {
constexpr float kHandSeconds = 0.15f;
constexpr float kHeadSeconds = 0.5f;
constexpr float kTurnSeconds = 0.5f;
constexpr float kBurstAboveMask = 0.25f;
const engine::Vec3 kFacing{0.0f, 180.0f, 0.0f};

engine::Quat Nlerp(const engine::Quat& from, engine::Quat to, float t) {
    // A quaternion and its negative are the same rotation. Flipping the sign takes the shorter way
    // round and keeps the sum away from zero: with `to` equal to -from, the half-way sum would
    // otherwise vanish and leave nothing to normalize.
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(from * (1.0f - t) + to * t);
}
}  // namespace

void MannequinController::OnStart() {
    if (!isThief) return;
    if (auto* animator = GetComponent<engine::AnimationController>())
        animator->Play("animIdle01Thief");
}

void MannequinController::OnTriggerEntered(engine::Collider& other) {
    engine::SceneObject* obj = other.Owner();
    Collectable* c = obj ? obj->GetComponent<Collectable>() : nullptr;
    if (!c || c->collectableType != CollectableType::Mask) return;
    // Contacts of one step all arrive even after the trigger went off: the first mask wins.
    if (mask.IsSet()) return;
    if (auto* animator = GetComponent<engine::AnimationController>()) {
        animator->SetTrigger("Take");
    } else {
        // The take runs on the animation's events; without them the mask would stay with its
        // collider off and never be taken.
        engine::Log::Error("MannequinController on '" + Owner()->Name() +
                           "': no AnimationController on the object; the mask is not taken");
        // Leaves before `mask` is set and before either collider is switched off, so nothing has
        // been claimed.
        return;
    }
    // One mask per mannequin.
    if (auto* own = GetComponent<engine::Collider>()) own->SetEnabled(false);
    mask = engine::Ref<Collectable>(c);
    other.SetEnabled(false);
}

void MannequinController::TakeMaskToHand() {
    Collectable* c = mask.Alive();
    if (!c) return;
    c->RemoveMeFromCollector();
    engine::SceneObject* m = c->Owner();
    // Kinematic, so that gravity and contacts do not work against the positions written every
    // frame from here on.
    if (auto* body = m->GetComponent<engine::RigidBody>()) body->SetKinematic(true);
    if (!isThief) {
        const auto* counter = m->GetComponent<ItemValueCounter>();
        // The burst shows the mask's value alone, while the payout includes the bonus: value 7
        // with extraDollars 3 gives a count of 7 and 10 coins. A mask without a counter pays just
        // the bonus.
        const int value = counter ? counter->value : 0;
        DiamondUIAnim::InstantiateCount = value;
        // Above the mask in the world, whichever way the mask is tilted as it is taken.
        DiamondUIAnim::BeginWorldPosition =
            m->Position() + kBurstAboveMask * engine::Vec3(0.0f, 1.0f, 0.0f);
        GameLoop::AddCoin(value + extraDollars, true);
    }
    StartTask(FollowHand());
}

engine::TimedTask MannequinController::FollowHand() {
    engine::Ref<engine::SceneObject> m(mask ? mask->Owner() : nullptr);
    if (!m) co_return;
    const engine::Vec3 fromPos = m->Position();
    const engine::Quat fromRot = m->Rotation();
    float t = 0.0f;
    while (handTarget && m && t < 1.0f) {
        const float k = std::clamp(t, 0.0f, 1.0f);
        m->SetPosition(glm::mix(fromPos, handTarget->Position() + offset, k));
        if (headTarget) m->SetRotation(Nlerp(fromRot, headTarget->Rotation(), k));
        // At 0.06 s per frame t grows by 0.4, so the blend is drawn at 0, 0.4 and 0.8; 1.2 ends
        // the loop and the next one puts the mask fully at the hand.
        t += GetTime().frameTime / kHandSeconds;
        co_await engine::EndOfFrame();
    }
    // Holds the mask at the hand until handTarget is cleared or the mask is gone.
    while (handTarget && m) {
        m->SetPosition(handTarget->Position() + offset);
        co_await engine::EndOfFrame();
    }
}

void MannequinController::PlaceTheMaskToHead() {
    // FollowHand tests handTarget on each pass, so clearing it first keeps that task from pulling
    // the mask back while MoveToHead runs.
    handTarget = engine::Ref<engine::SceneObject>();
    GetRuntime()
        .Tweens()
        .Rotate(Owner(), kFacing, kTurnSeconds, engine::RotateMode::Shortest)
        .SetEase(engine::Ease::InSine);
    StartTask(MoveToHead());
}

engine::TimedTask MannequinController::MoveToHead() {
    engine::Ref<engine::SceneObject> m(mask ? mask->Owner() : nullptr);
    if (!m || !headTarget) co_return;
    const engine::Vec3 fromPos = m->Position();
    const engine::Quat fromRot = m->Rotation();
    if (auto* jiggle = m->GetComponentInChildren<JiggleController>()) jiggle->StopHairJiggle();
    float t = 0.0f;
    while (t < 1.0f) {
        if (!m || !headTarget) co_return;
        const float k = std::clamp(t, 0.0f, 1.0f);
        // The start pose is fixed but the head is read anew each frame, so the mask still meets a
        // head that moves during the blend.
        m->SetPosition(glm::mix(fromPos, headTarget->Position(), k));
        m->SetRotation(Nlerp(fromRot, headTarget->Rotation(), k));
        t += GetTime().frameTime / kHeadSeconds;
        co_await engine::EndOfFrame();
    }
    if (!m || !headTarget) co_return;
    // The loop never writes a blend of 1, because it ends once t gets there. Parenting and zeroing
    // the local pose close the remaining gap exactly.
    m->SetParent(headTarget.Get(), false);
    m->SetLocalPosition(engine::Vec3(0.0f));
    m->SetLocalEuler(engine::Vec3(0.0f));
    // Only a numbered mask can be addressed; another number would stop some other mask.
    if (const auto* number = m->GetComponent<AutoIndex>()) {
        // The event's argument is empty, so the number has to be in place before the event goes
        // out.
        OrvEventTrigger::TriggerAutoIndex = number->selfIndex;
        InvokeEvent(OrvGameBase::EventName::StopJiggle, engine::Arg());
    }
    for (MaskAnimator* animator : m->GetComponentsInChildren<MaskAnimator>(true))
        animator->PlayEndAnim();
}

}  // namespace game
