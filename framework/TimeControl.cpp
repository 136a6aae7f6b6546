/*
 * Turns requests to change the time scale into tasks on the live TimeController. A smooth request
 * first passes Admit, which may drop it or clear earlier changes; the facade then starts
 * ChangeTimeScale tasks and stores their handles in workingTasks so that StopAll can reach them.
 * Without a live controller smooth and mixer requests do nothing and the getters return defaults,
 * while SetImmediately still writes to the active runtime.
 */
#include "framework/TimeControl.h"

#include "engine/audio/MixerGroup.h"
#include "framework/RunState.h"
#include "framework/TimeController.h"

namespace OrvGameBase {

engine::Ref<TimeController> TimeControl::instance;

namespace {
[[maybe_unused]] const bool kRunState[] = {
    RunState::OwnsEmpty("TimeControl::instance", TimeControl::instance),
};
}  // namespace

namespace {
constexpr float kStepPerScale = 0.02f;  // 50 physics steps per second of real time
}

void TimeControl::MixerGroups::Add(engine::MixerGroup& group) {
    groups_[group.Name()] = &group;
}

// Erases the entry only while it still points to this group, so removing an old group leaves a
// newer one added under the same name in place.
void TimeControl::MixerGroups::Remove(const engine::MixerGroup& group) {
    auto it = groups_.find(group.Name());
    if (it != groups_.end() && it->second == &group) groups_.erase(it);
}

// Added groups win over the resolver. The resolver's answer is not stored, so it is asked again on
// each lookup; an empty name never reaches it.
engine::MixerGroup* TimeControl::MixerGroups::Find(const std::string& name) const {
    if (name.empty()) return nullptr;
    if (auto it = groups_.find(name); it != groups_.end()) return it->second;
    return resolver_ ? resolver_(name) : nullptr;
}

// At scale 0.5 the physics step becomes 0.01 s: half a game second passes per real second, which
// is still 50 steps.
void TimeControl::ApplyTimeScale(engine::Runtime& runtime, float timeScale) {
    engine::Time& time = runtime.GetTime();
    time.scale = timeScale;
    time.physicsStep = timeScale * kStepPerScale;
}

bool TimeControl::IsWorking() {
    TimeController* c = instance.Alive();
    return c && c->IsWorking();
}

float TimeControl::LastWorkTime() {
    TimeController* c = instance.Alive();
    return c ? c->lastWorkTime : 0.0f;
}

// AddToQueue passes straight through here, because the queueing happens in ChangeTimeScale, which
// waits for the working flag.
TimeController* TimeControl::Admit(ControlType type) {
    TimeController* c = instance.Alive();
    if (!c) return nullptr;
    if (type == ControlType::Immediate) c->StopAll();
    if (type == ControlType::StartIfNotWorking && c->IsWorking()) return nullptr;
    return c;
}

void TimeControl::SmoothChangeTimeScale(float timeScale, float speed, ControlType type,
                                        bool changeMixers, float delay) {
    TimeController* c = Admit(type);
    if (!c) return;
    c->workingTasks.push_back(
        c->StartTask(c->ChangeTimeScale(timeScale, speed, delay, changeMixers)));
}

void TimeControl::Normalize(float speed, ControlType type, bool changeMixers) {
    SmoothChangeTimeScale(1.0f, speed, type, changeMixers, 0.0f);
}

void TimeControl::SmoothChangeThenNormalize(float timeScale, float speed, ControlType type,
                                            bool changeMixers) {
    SmoothChangeThenNormalize(timeScale, speed, speed, 0.0f, type, changeMixers);
}

void TimeControl::SmoothChangeThenNormalize(float timeScale, float timeChangeSpeed,
                                            float normalizeSpeed, ControlType type,
                                            bool changeMixers) {
    SmoothChangeThenNormalize(timeScale, timeChangeSpeed, normalizeSpeed, 0.0f, type, changeMixers);
}

void TimeControl::SmoothChangeThenNormalize(float timeScale, float timeChangeSpeed,
                                            float normalizeSpeed, float waitTimeBeforeNormalize,
                                            ControlType type, bool changeMixers) {
    // Admitted once for the pair: a second check could drop the return to 1, or with Immediate
    // stop the change just started.
    TimeController* c = Admit(type);
    if (!c) return;
    c->workingTasks.push_back(
        c->StartTask(c->ChangeTimeScale(timeScale, timeChangeSpeed, 0.0f, changeMixers)));
    // The return to 1 waits for the first change through the working flag.
    c->workingTasks.push_back(c->StartTask(c->ChangeTimeScale(
        1.0f, normalizeSpeed, timeScale * waitTimeBeforeNormalize, changeMixers)));
}

void TimeControl::SetImmediately(float timeScale, bool changeMixers) {
    if (TimeController* c = instance.Alive()) {
        // Stopped first, or a change still running would overwrite the new scale at its next step.
        c->StopAll();
        c->Apply(timeScale, changeMixers);
        return;
    }
    if (engine::Runtime* rt = engine::Runtime::ActiveOrNull()) ApplyTimeScale(*rt, timeScale);
}

void TimeControl::ResetMixers() {
    if (TimeController* c = instance.Alive()) c->ResetMixers();
}

void TimeControl::SetMusicMixerPitchToScale(float speed, bool useCurrent, float targetScale) {
    if (TimeController* c = instance.Alive())
        c->SetMusicMixerToScale(speed, useCurrent, targetScale);
}

float TimeControl::GetLastMusicMixerScale() {
    TimeController* c = instance.Alive();
    return c ? c->GetLastMusicMixerPitchScale() : 1.0f;
}

}  // namespace OrvGameBase
