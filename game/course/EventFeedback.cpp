/*
 * Translates events from the bus and the MeltSignal into particles, sounds, shakes and flashes.
 * Three bus handlers cover joining, knock-offs and falling away, and share Burst and Play; melting
 * instead starts one timed task per mask, which drips until the melt ends. Several counters keyed
 * to the frame number keep simultaneous events from piling up. Listening starts in OnEnabled and
 * must be undone in OnDisabled, because the melt listener holds a bare pointer to this component.
 */
#include "game/course/EventFeedback.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/CameraShake.h"
#include "engine/render/ParticleBurst.h"
#include "engine/runtime/Runtime.h"
#include "framework/EventName.h"
#include "game/course/OrvEventTrigger.h"
#include "game/flow/CommonAudio.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"
#include "game/mask/MaskAnimator.h"
#include "game/mask/MeltSignal.h"

namespace game {

using OrvGameBase::EventName;

namespace {

// A mask this far melted fell away because it melted, not because it was cut or sold.
constexpr float kMeltedAway = 0.5f;

}  // namespace

void EventFeedback::OnEnabled() {
    AddEvent(EventName::AddCollactableToStack, ORV_LISTENER(&EventFeedback::Joined));
    AddEvent(EventName::RemoveMaskParts, ORV_LISTENER(&EventFeedback::KnockedOff));
    AddEvent(EventName::RemoveCollectableFromStack, ORV_LISTENER(&EventFeedback::FellAway));
    if (!meltListener_) {
        meltListener_ = GetRuntime().Service<MeltSignal>().Listen(
            [this](MaskAnimator& mask) { MeltBegan(mask); });
    }
}

void EventFeedback::OnDisabled() {
    // The base stops the drip tasks with the bus subscriptions.
    if (meltListener_) {
        // FindService may give null, in which case there is no listener list left to leave.
        if (auto* signal = GetRuntime().FindService<MeltSignal>()) signal->Unlisten(meltListener_);
        meltListener_ = 0;
    }
    dripping_.clear();
    ScriptBase::OnDisabled();
}

void EventFeedback::OnStart() {
    if (!runner) runner = engine::Ref<engine::SceneObject>(GetRuntime().FindWithTag("Player"));
}

engine::Vec3 EventFeedback::RunnerMask() const {
    const engine::SceneObject* r = runner.Alive();
    return r ? r->Position() + maskOffset : Owner()->Position();
}

engine::Vec3 EventFeedback::KnockedMask() const {
    // The trigger that raised the knock-off numbered the mask it hit; the runner's otherwise.
    const int hit = OrvEventTrigger::TriggerAutoIndex;
    // A negative number means no mask was marked, and the sparks go to the runner. The same
    // happens when no live mask carries the number.
    if (hit >= 0) {
        for (const AutoIndex* index : GetRuntime().FindComponents<AutoIndex>()) {
            if (index->IsLive() && index->selfIndex == hit && index->GetComponent<MaskAnimator>())
                return index->Owner()->Position() + maskOffset;
        }
    }
    return RunnerMask();
}

void EventFeedback::Play(const std::string& clip, float volume) {
    if (clip.empty()) return;
    const long frame = GetTime().frameCount;
    // One entry is kept per clip name, so the list grows no longer than the number of different
    // clips. Sounds that share a clip also share its turn: hop and fall both default to "whoosh",
    // and in one frame only the first is heard, at its own volume.
    auto it = std::find_if(playedFrames_.begin(), playedFrames_.end(),
                           [&](const auto& e) { return e.first == clip; });
    if (it == playedFrames_.end()) {
        playedFrames_.emplace_back(clip, frame);
    } else if (it->second == frame) {
        return;
    } else {
        it->second = frame;
    }
    CommonAudio::PlaySound(clip, std::clamp(volume, 0.0f, 1.0f));
}

engine::SceneObject* EventFeedback::Burst(const std::string& preset, const engine::Vec3& position) {
    if (preset.empty()) return nullptr;
    engine::Runtime& rt = GetRuntime();
    engine::SceneObject* o = rt.CreateObject("Feedback " + preset);
    o->SetPosition(position);
    auto* burst = o->AddComponent<engine::ParticleBurst>();
    burst->preset = preset;
    burst->Play();
    // The object is already due for destruction when it is returned, so callers must not keep the
    // pointer.
    rt.Destroy(o, burst->lifetime + 0.1f);
    return o;
}

void EventFeedback::Joined(const engine::Arg& o) {
    const engine::Ref<Collectable> c = o.AsComponent<Collectable>();
    // An argument that holds no live collectable still gets its feedback, at the runner's mask and
    // with the pick-up preset.
    const Collectable* piece = c.Alive();
    const engine::Vec3 at = piece ? piece->Owner()->Position() : RunnerMask();
    const bool mask = piece && piece->collectableType == CollectableType::Mask;
    Burst(mask ? joinPreset : pickupPreset, at + pickupLift);
    Play(pickupSound, pickupVolume);
}

void EventFeedback::KnockedOff(const engine::Arg&) {
    // A meeting knocks a whole mask bare in one frame: one burst, and a whoosh for the hop.
    const long frame = GetTime().frameCount;
    if (frame == knockOffFrame_) {
        // The whoosh comes on exactly the second knock-off of a frame; a third or later one adds
        // nothing. Burst, shake and flash belong to the first alone.
        if (++knockOffsThisFrame_ == 2) Play(hopSound, hopVolume);
        return;
    }
    knockOffFrame_ = frame;
    knockOffsThisFrame_ = 1;
    Burst(knockOffPreset, KnockedMask());
    Play(knockOffSound, knockOffVolume);
    auto& shake = GetRuntime().Service<engine::CameraShake>();
    shake.Shake(shakeAmplitude, shakeSeconds);
    shake.Flash(flashColor, flashSeconds);
}

void EventFeedback::FellAway(const engine::Arg& o) {
    const engine::Ref<Collectable> c = o.AsComponent<Collectable>();
    const Collectable* mask = c.Alive();
    const engine::Vec3 at = mask ? mask->Owner()->Position() : RunnerMask();
    const MaskAnimator* display = mask ? mask->GetComponent<MaskAnimator>() : nullptr;
    const bool melted = display && display->meltTime >= kMeltedAway;
    // Melting outranks `dropSet`: a mask with a `meltTime` of 0.6 gets the goo splash either way.
    // An event without a live mask counts as a plain fall at the runner.
    if (mask && !mask->dropSet && !melted) {
        // Not dropped: the column follow flings it ahead, where it can be collected again.
        Burst(hopPreset, at + fallLift);
        Play(hopSound, hopVolume);
        return;
    }
    Burst(melted ? meltPreset : fallPreset, melted ? at : at + fallLift);
    Play(fallSound, fallVolume);
    if (!melted) GetRuntime().Service<engine::CameraShake>().Shake(shakeAmplitude * 0.5f, 0.2f);
}

}  // namespace game

namespace game {

void EventFeedback::MeltBegan(MaskAnimator& mask) {
    // Finished tasks are cleared before the search below, so a mask that melts a second time is
    // not mistaken for one still being followed.
    std::erase_if(dripping_, [](const auto& d) { return !d.second.IsRunning(); });
    // A mask that left the goo and came back within a drip keeps the task it has.
    for (const auto& [followed, task] : dripping_)
        if (followed.Alive() == &mask) return;
    engine::Ref<MaskAnimator> ref(&mask);
    dripping_.emplace_back(ref, StartTask(Drips(ref)));
}

engine::TimedTask EventFeedback::Drips(engine::Ref<MaskAnimator> mask) {
    for (;;) {
        // The mask is looked up afresh after every wait, as it may have been destroyed or have
        // stopped melting meanwhile. The first drip comes before any wait.
        const MaskAnimator* m = mask.Alive();
        if (!m || !m->IsLive() || !m->IsMelting()) co_return;
        Drip(*m);
        // With the default interval of 0.3 the wait lies between 0.225 and 0.375 seconds.
        co_await engine::WaitSeconds(dripInterval * GetRandom().Range(0.75f, 1.25f));
    }
}

void EventFeedback::Drip(const MaskAnimator& mask) {
    const long frame = GetTime().frameCount;
    if (frame != dripFrame_) {
        dripFrame_ = frame;
        dripsThisFrame_ = 0;
    }
    // A mask over the limit is not queued: it skips this drip and tries again after its next wait.
    if (dripsThisFrame_ >= maxDripsPerFrame) return;
    ++dripsThisFrame_;
    Burst(dripPreset, mask.Owner()->Position() + dripOffset);
    const double now = GetTime().time;
    // The gap is shared by all masks, so more melting masks do not mean more drip sounds. The far
    // negative starting value lets the first drip sound.
    if (now - lastDripSound_ >= dripSoundInterval) {
        lastDripSound_ = now;
        Play(dripSound, dripVolume);
    }
}

}  // namespace game
