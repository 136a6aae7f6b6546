/*
 * Swaps a mask between its two renderings and owns the rig's spring bones, which exist only while
 * it sways. StartJiggle adds a spring and a ramp task to each live rig bone; StopJiggle removes
 * them, tweens the bones to the pose recorded in OnStart and leaves a settle task to swap the
 * renderings. jiggleActive already turns false when the settle begins, so a start during the
 * settle is accepted and has to cancel it first. The entries of rigs, defaultValues, rigBones_ and
 * rampTasks_ at one index belong to the same bone.
 */
#include "game/mask/JiggleController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "framework/EventName.h"
#include "game/course/OrvEventTrigger.h"
#include "game/flow/OrvRemoteConfig.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/MaskStateBehaviour.h"

namespace game {

using OrvGameBase::EventName;

namespace {

constexpr float kSettleSeconds = 0.3f;

// The settle follows the game's pace; a speed that is not positive would never end the settle.
float SettleDuration() {
    const float speed = OrvRemoteConfig::GlobalGameSpeed;
    // At speed 2 the settle lasts 0.15 s, at speed 0.5 it lasts 0.6 s; zero or a negative speed
    // gives the plain 0.3 s.
    return kSettleSeconds / (speed > 0.0f ? speed : 1.0f);
}

std::string OwnerName(const engine::Component& c) {
    return c.Owner() ? c.Owner()->Name() : std::string("?");
}

// The fade-in settings of a rig bone's spring at ramp value `a` (0..1).
void ApplyRamp(engine::SpringBone& spring, float a, size_t i, size_t n) {
    spring.gravity = a;
    spring.noiseStrength = 0.05f * a;
    spring.noiseScale = 0.01f * a;
    spring.noiseSpeed = 0.05f * a;
    // The last bone ends at 0.25 and each bone before it 0.02 higher: with n = 5, bone 0 reaches
    // 0.33. This needs i < n, because the subtraction is unsigned.
    spring.centerOfMassInertia = a * (0.25f + 0.02f * static_cast<float>(n - 1 - i));
}

}  // namespace

void JiggleController::OnEnabled() {
    AddEvent(EventName::StopJiggle, ORV_LISTENER(&JiggleController::StopJiggle));
    using BusForm = void (JiggleController::*)(const engine::Arg&);
    // The cast picks the overload that takes an Arg; the bare name would be ambiguous between the
    // two StartJiggle members.
    AddEvent(EventName::StartJiggle,
             OrvGameBase::Listener::Of<static_cast<BusForm>(&JiggleController::StartJiggle)>(
                 this, "StartJiggle"));
}

void JiggleController::OnStart() {
    // The rest pose is taken once. Recording it again after a sway had begun could make a swung
    // pose the one that StopJiggle returns to.
    if (!defaultsRecorded_) {
        defaultsRecorded_ = true;
        defaultValues.assign(rigs.size(), DefaultValues{});
        for (size_t i = 0; i < rigs.size(); ++i) {
            if (engine::SceneObject* bone = rigs[i].Alive()) {
                defaultValues[i].position = bone->LocalPosition();
                defaultValues[i].rotation = bone->LocalEuler();
            } else {
                engine::Log::Error("JiggleController on '" + OwnerName(*this) + "': rigs[" +
                                   std::to_string(i) + "] is not set; that bone is skipped");
            }
        }
        rigBones_.assign(rigs.size(), engine::Ref<engine::SpringBone>());
        rampTasks_.assign(rigs.size(), engine::TaskHandle());
        if (!jiggleMask) {
            engine::Log::Error("JiggleController on '" + OwnerName(*this) +
                               "': jiggleMask is not set");
        }
        if (!animMask) {
            engine::Log::Error("JiggleController on '" + OwnerName(*this) +
                               "': animMask is not set");
        }
        if (const AutoIndex* index = GetComponent<AutoIndex>()) {
            selfIndex = index->selfIndex;
            numbered_ = true;
        } else {
            // Without a number the mask answers no addressed request; only isPlayer helps it.
            engine::Log::Error("JiggleController on '" + OwnerName(*this) +
                               "': no AutoIndex on the object, selfIndex is unset");
        }
    }
    // The direct form skips the number check, so a mask begins to sway here whatever its index,
    // unless a mask animation is playing.
    StartJiggle();
}

void JiggleController::StartJiggle() {
    // Not live: an animator leaving its state while the scene unloads still raises the start.
    if (MaskStateBehaviour::IsPlaying || jiggleActive || !IsLive()) return;
    // A start during the settle takes over: the pending switch to the animated rendering and
    // the tweens back to rest would otherwise undo the sway that starts now.
    CancelSettle();

    jiggleActive = true;
    if (engine::SceneObject* o = jiggleMask.Alive()) o->SetActive(true);
    if (engine::SceneObject* o = animMask.Alive()) o->SetActive(false);

    const size_t n = rigs.size();
    // rigs is public and the bus can ask for a sway before OnStart has sized these lists, so they
    // are matched to it here.
    if (rigBones_.size() != n) {
        rigBones_.resize(n);
        rampTasks_.resize(n);
    }
    // Counts down from n - 1 to 0 without the unsigned index wrapping; an empty rig skips the
    // loop.
    for (size_t k = n; k-- > 0;) {
        engine::SceneObject* bone = rigs[k].Alive();
        if (!bone) continue;
        auto* spring = bone->AddComponent<engine::SpringBone>();
        spring->useCenterOfMass = true;
        spring->centerOfMass = engine::Vec3(0.0f, -1.0f, 0.0f);
        // The values that ApplyRamp drives start at zero, so the bone does not jump when the
        // spring appears. Strength and damping are fixed from the start.
        spring->centerOfMassInertia = 0.0f;
        spring->useWind = false;
        spring->useNoise = false;
        spring->noiseStrength = 0.0f;
        spring->noiseScale = 0.0f;
        spring->noiseSpeed = 0.0f;
        spring->rotationInertia = 0.0f;
        spring->gravity = 0.0f;
        spring->springStrength = 0.4f;
        spring->damping = 0.4f;
        rigBones_[k] = engine::Ref<engine::SpringBone>(spring);
        // The task holds a Ref and not the raw pointer, so it can notice between frames that
        // StopJiggle has destroyed the spring.
        rampTasks_[k] = StartTask(RampBone(rigBones_[k], k, n));
    }
}

void JiggleController::StartJiggle(const engine::Arg&) {
    // Without numbered_, an untouched selfIndex of 0 would answer requests meant for carrier 0.
    // Starts compare with MaskStateBehaviour's number, stops with OrvEventTrigger's.
    if (isPlayer || (numbered_ && selfIndex == MaskStateBehaviour::TriggerAutoIndex)) {
        StartJiggle();
    }
}

engine::TimedTask JiggleController::RampBone(engine::Ref<engine::SpringBone> spring, size_t i,
                                             size_t n) {
    float t = 0.0f;
    while (t < 1.0f) {
        // The spring is gone when the sway was stopped meanwhile.
        if (!spring) co_return;
        ApplyRamp(*spring, std::clamp(t, 0.0f, 1.0f), i, n);
        // Adds up frame times, so the fade takes about one second at any frame rate.
        t += GetTime().frameTime;
        co_await engine::EndOfFrame();
    }
    if (!spring) co_return;
    // The loop's last step is a frame short of 1; the sway ends at its full settings.
    ApplyRamp(*spring, 1.0f, i, n);
    spring->useNoise = true;
}

void JiggleController::StopJiggle(const engine::Arg&) {
    const bool addressed =
        isPlayer || (numbered_ && selfIndex == OrvEventTrigger::TriggerAutoIndex);
    if (!addressed || !jiggleActive) return;
    // Cleared before the settle has finished: a second stop is then ignored, while a new start
    // gets past its guard.
    jiggleActive = false;

    const float duration = SettleDuration();
    engine::TweenService& tweens = GetRuntime().Tweens();
    for (size_t i = 0; i < rigs.size(); ++i) {
        // The ramp and the spring go before the tweens are made; a live spring would keep moving
        // the bone against its tween.
        if (i < rampTasks_.size()) StopTask(rampTasks_[i]);
        if (i < rigBones_.size()) {
            if (engine::SpringBone* spring = rigBones_[i].Alive()) {
                GetRuntime().Destroy(spring);
            }
            rigBones_[i].Reset();
        }
        engine::SceneObject* bone = rigs[i].Alive();
        // A bone added to rigs after the poses were recorded has no rest pose and stays where it
        // is.
        if (!bone || i >= defaultValues.size()) continue;
        tweens.LocalMove(bone, defaultValues[i].position, duration)
            .SetEase(engine::Ease::InOutSine);
        tweens.LocalRotate(bone, defaultValues[i].rotation, duration)
            .SetEase(engine::Ease::InOutSine);
    }
    settleTask_ = StartTask(SettleThenStop(duration));
}

engine::TimedTask JiggleController::SettleThenStop(float seconds) {
    co_await engine::WaitSeconds(seconds);
    // Leaves the tweens the rest of this frame to reach their end before the swaying rendering is
    // hidden.
    co_await engine::EndOfFrame();
    StopJiggleImmediately();
}

void JiggleController::CancelSettle() {
    // With no settle pending there are no return tweens to kill.
    if (!settleTask_.IsRunning()) return;
    StopTask(settleTask_);
    engine::TweenService& tweens = GetRuntime().Tweens();
    for (const auto& rig : rigs) {
        if (engine::SceneObject* bone = rig.Alive()) tweens.Kill(bone);
    }
}

// Also called by MaskAnimator::Melt. If jiggleActive is still true afterwards, StartJiggle does
// nothing until a StopJiggle has cleared it.
void JiggleController::StopJiggleImmediately() {
    if (engine::SceneObject* o = jiggleMask.Alive()) o->SetActive(false);
    if (engine::SceneObject* o = animMask.Alive()) o->SetActive(true);
}

void JiggleController::StopHairJiggle() {
    // These springs were on the hair beforehand and are only quietened, not destroyed like those
    // in rigBones_.
    for (const auto& spring : hairJiggle) {
        if (engine::SpringBone* s = spring.Alive()) {
            s->useNoise = false;
            s->useWind = false;
        }
    }
    if (engine::SceneObject* hair = hairParent.Alive()) {
        engine::Vec3 euler = hair->LocalEuler();
        // Only the x angle is replaced; y and z keep their values, as does the x position below.
        euler.x = -30.0f;
        hair->SetLocalEuler(euler);
        const engine::Vec3 p = hair->LocalPosition();
        hair->SetLocalPosition(engine::Vec3(p.x, 0.04f, -0.075f));
    } else {
        engine::Log::Error("JiggleController on '" + OwnerName(*this) +
                           "': hairParent is not set, the hair cannot be calmed");
    }
}

engine::SpringBone* JiggleController::RigSpringBone(size_t i) const {
    // Null for an index out of range, for a bone that was skipped and after StopJiggle has reset
    // the entry.
    return i < rigBones_.size() ? rigBones_[i].Alive() : nullptr;
}

}  // namespace game
