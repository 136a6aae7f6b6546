#pragma once
// TimeController: the scene's owner of the running time-scale changes (last wins: a new
// controller replaces the previous one in TimeControl::instance). The `working` flag makes the
// changes run one at a time; waiting changes poll it at every end of frame.
//
// The mixer groups are set in the scene by name and found through TimeControl::MixerGroups
// when the controller starts; SetSoundEffectMixerGroup / SetMusicMixerGroup set them directly.
#include <string>
#include <vector>

#include "engine/core/TimedTask.h"
#include "framework/ScriptBase.h"

namespace engine {
class MixerGroup;
}

namespace OrvGameBase {

class TimeController : public ScriptBase {
public:
    // ---- set in the scene (mixer group names; optional) ----
    std::string soundEffectMixerGroup;
    std::string musicMixerGroup;

    // Every change started through TimeControl, in start order; emptied only by StopAll.
    std::vector<engine::TaskHandle> workingTasks;
    float lastWorkTime = 0.0f;  // real seconds since start when the last change finished

    void SetSoundEffectMixerGroup(engine::MixerGroup* group) { soundEffect_ = group; }
    void SetMusicMixerGroup(engine::MixerGroup* group) { music_ = group; }
    engine::MixerGroup* SoundEffectMixer() const { return soundEffect_; }
    engine::MixerGroup* MusicMixer() const { return music_; }

    void StopAll();
    bool IsWorking() const { return working_; }
    void ResetMixers();
    float GetLastMusicMixerPitchScale() const { return lastMusicPitchTargetScale_; }
    float GetSoundPitchScale(bool useCurrent, float targetScale);
    void SetMusicMixerToScale(float speed, bool useCurrent, float targetScale);
    // The change task; started (and listed in workingTasks) by TimeControl.
    engine::TimedTask ChangeTimeScale(float timeScale, float speed, float delay, bool changeMixers);

    // Sets the time scale, the physics step and, when asked, the sound-effect pitch.
    void Apply(float timeScale, bool changeMixers);

    void OnStart() override;
    // Its tasks stop with it, so no change holds the working flag any more.
    void OnDisabled() override;

private:
    engine::TimedTask SetMusicMixerToScaleCo(float speed, bool useCurrent, float targetScale);

    engine::MixerGroup* soundEffect_ = nullptr;
    engine::MixerGroup* music_ = nullptr;
    engine::TaskHandle lastMixerCo_;
    float lastMusicPitchTargetScale_ = 1.0f;
    bool working_ = false;
};

}  // namespace OrvGameBase
