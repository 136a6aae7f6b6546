#pragma once
// TimeControl: the static facade of slow motion. Every caller goes through it; it works on the
// TimeController of the current scene (`instance`). Changes of the time scale are smooth, can
// be queued, dropped or forced, keep the physics step at 50 steps per real second and can bend
// the sound-effect and music mixers' "Pitch" along.
#include <functional>
#include <map>
#include <string>

#include "engine/core/Object.h"
#include "engine/runtime/Runtime.h"

namespace engine {
class MixerGroup;
}

namespace OrvGameBase {

class TimeController;

class TimeControl {
public:
    enum class ControlType : int {
        StartIfNotWorking = 0,  // dropped while a change is in progress
        AddToQueue = 1,         // waits until no change is in progress
        Immediate = 2,          // stops every running and waiting change first
    };

    // The mixer groups a scene names, by name. The audio backend fills it (or installs a
    // resolver); tests add in-memory groups.
    class MixerGroups final : public engine::RuntimeService {
    public:
        explicit MixerGroups(engine::Runtime&) {}
        void Add(engine::MixerGroup& group);
        void Remove(const engine::MixerGroup& group);
        // Asked for names that were not added.
        void SetResolver(std::function<engine::MixerGroup*(const std::string&)> resolver) {
            resolver_ = std::move(resolver);
        }
        engine::MixerGroup* Find(const std::string& name) const;

    private:
        std::map<std::string, engine::MixerGroup*> groups_;
        std::function<engine::MixerGroup*(const std::string&)> resolver_;
    };

    TimeControl() = delete;

    static engine::Ref<TimeController> instance;

    static bool IsWorking();
    static float LastWorkTime();
    static void SmoothChangeTimeScale(float timeScale, float speed, ControlType type,
                                      bool changeMixers, float delay);
    static void Normalize(float speed, ControlType type, bool changeMixers);
    static void SmoothChangeThenNormalize(float timeScale, float speed, ControlType type,
                                          bool changeMixers);
    static void SmoothChangeThenNormalize(float timeScale, float timeChangeSpeed,
                                          float normalizeSpeed, ControlType type,
                                          bool changeMixers);
    static void SmoothChangeThenNormalize(float timeScale, float timeChangeSpeed,
                                          float normalizeSpeed, float waitTimeBeforeNormalize,
                                          ControlType type, bool changeMixers);
    static void SetImmediately(float timeScale, bool changeMixers);
    static void ResetMixers();
    static void SetMusicMixerPitchToScale(float speed, bool useCurrent, float targetScale);
    static float GetLastMusicMixerScale();

    // Sets the time scale and the physics step (scale x 0.02 s) of the active runtime.
    static void ApplyTimeScale(engine::Runtime& runtime, float timeScale);

private:
    // The live controller after admission by `type`; null when the request is dropped or no
    // controller exists.
    static TimeController* Admit(ControlType type);
};

}  // namespace OrvGameBase
