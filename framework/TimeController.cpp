/*
 * Runs the time-scale changes and the music pitch move as frame-by-frame tasks. Each change waits
 * until working_ is free, holds it through its delay and its steps, and writes every step through
 * Apply, which keeps scale, physics step and sound-effect pitch together. The music pitch has its
 * own task outside workingTasks, so StopAll does not stop it and it does not count as working.
 */
#include "framework/TimeController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/MixerGroup.h"
#include "engine/runtime/Runtime.h"
#include "framework/TimeControl.h"

namespace OrvGameBase {

namespace {
const std::string kPitch = "Pitch";
}

void TimeController::OnStart() {
    engine::Runtime& rt = GetRuntime();
    if (TimeController* previous = TimeControl::instance.Alive(); previous && previous != this)
        rt.Destroy(previous);
    TimeControl::instance = engine::Ref<TimeController>(this);
    workingTasks.clear();
    auto& groups = rt.Service<TimeControl::MixerGroups>();
    // A group set directly before the start is kept; the lookup by name only fills an empty slot.
    if (!soundEffect_) soundEffect_ = groups.Find(soundEffectMixerGroup);
    if (!music_) music_ = groups.Find(musicMixerGroup);
    if (soundEffect_) soundEffect_->SetFloat(kPitch, GetTime().scale);
}

void TimeController::OnDisabled() {
    ScriptBase::OnDisabled();
    working_ = false;
}

void TimeController::Apply(float timeScale, bool changeMixers) {
    TimeControl::ApplyTimeScale(GetRuntime(), timeScale);
    if (changeMixers && soundEffect_) soundEffect_->SetFloat(kPitch, timeScale);
}

void TimeController::StopAll() {
    // A stopped change never reaches its own reset of the flag; left set, it would keep every
    // later change waiting.
    working_ = false;
    for (const engine::TaskHandle& task : workingTasks)
        StopTask(task);
    workingTasks.clear();
}

void TimeController::ResetMixers() {
    if (soundEffect_) soundEffect_->SetFloat(kPitch, 1.0f);
}

// Only an explicit target is remembered for GetLastMusicMixerPitchScale; following the current
// scale leaves the remembered value as it was.
float TimeController::GetSoundPitchScale(bool useCurrent, float targetScale) {
    if (useCurrent) return GetTime().scale;
    lastMusicPitchTargetScale_ = targetScale;
    return targetScale;
}

void TimeController::SetMusicMixerToScale(float speed, bool useCurrent, float targetScale) {
    // Two music tasks at once would pull the same pitch towards different targets.
    if (lastMixerCo_.IsRunning()) StopTask(lastMixerCo_);
    lastMixerCo_ = StartTask(SetMusicMixerToScaleCo(speed, useCurrent, targetScale));
}

engine::TimedTask TimeController::ChangeTimeScale(float timeScale, float speed, float delay,
                                                  bool changeMixers) {
    engine::Time& time = GetTime();
    while (working_)
        co_await engine::EndOfFrame();
    // Taken before the delay, so a request with StartIfNotWorking is dropped during the delay too.
    working_ = true;
    if (delay > 0.0f) co_await engine::WaitSeconds(delay);
    // A speed that is not positive would never reach the target: the change is applied at once.
    const bool moves = speed > 0.0f && std::isfinite(speed);
    // Steps follow the last frame's scaled time; at time scale 0 that is 0 and the scale could
    // never rise again, so the real frame time stands in for it there.
    auto step = [&time, speed] {
        const float dt = time.frameTime > 0.0f ? time.frameTime : time.unscaledFrameTime;
        return dt * speed;
    };
    while (moves && time.scale > timeScale) {
        Apply(std::max(time.scale - step(), timeScale), changeMixers);
        co_await engine::EndOfFrame();
    }
    while (moves && time.scale < timeScale) {
        Apply(time.scale + step(), changeMixers);
        co_await engine::EndOfFrame();
    }
    // Lands exactly on the target: the rising loop does not cap its last step, and without a
    // usable speed neither loop has run.
    Apply(timeScale, changeMixers);
    lastWorkTime = static_cast<float>(time.unscaledTime);
    working_ = false;
}

engine::TimedTask TimeController::SetMusicMixerToScaleCo(float speed, bool useCurrent,
                                                         float targetScale) {
    // The group is held for the whole task, so setting another music group takes effect from the
    // next task on.
    engine::MixerGroup* music = music_;
    if (!music) co_return;
    engine::Time& time = GetTime();
    float p = 0.0f;
    while (true) {
        // The target is read anew at each step, so with useCurrent the pitch follows a time scale
        // that is itself changing. Steps use unscaled time, so slow motion does not slow them.
        while (music->GetFloat(kPitch, p) && p > GetSoundPitchScale(useCurrent, targetScale)) {
            music->SetFloat(kPitch, p - time.unscaledFrameTime * speed);
            co_await engine::EndOfFrame();
        }
        while (music->GetFloat(kPitch, p) && p < GetSoundPitchScale(useCurrent, targetScale)) {
            music->SetFloat(kPitch, p + time.unscaledFrameTime * speed);
            co_await engine::EndOfFrame();
        }
        if (!music->GetFloat(kPitch, p)) co_return;  // the parameter cannot be read
        const float t = GetSoundPitchScale(useCurrent, targetScale);
        if (p < t) continue;
        // Removes the overshoot. With target 0.55 and steps of 0.1, a pitch of 0.6 falls to 0.5,
        // rises to 0.6 and is set to 0.55 here.
        music->SetFloat(kPitch, t);
        co_return;
    }
}

}  // namespace OrvGameBase
