#pragma once
// One running tween: its settings, its clock and its loops. Each target family derives from it
// and says how to capture its start value and apply an eased progress. The service owns every
// tween; TweenHandle reaches one without owning it.
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class Tween {
public:
    virtual ~Tween() = default;

    // ---- settings ----
    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = EaseCurves::kDefault;
    float overshoot = EaseCurves::kDefaultOvershoot;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    TweenUpdate update = TweenUpdate::Frame;
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    // ---- state ----
    bool Started() const { return started_; }
    bool Finished() const { return finished_; }
    bool Playing() const { return playing_; }
    int CompletedLoops() const { return completedLoops_; }
    float LoopTime() const { return loopTime_; }
    float Elapsed() const { return position_; }
    // The object whose destruction drops this tween, and the key that Kill(target) matches.
    const void* Key() const { return key_; }

    // Advances by `dt` seconds of its clock; false once it is finished (completed or killed).
    bool Advance(float dt);
    // Starts now if it has not, places it at `seconds` after its start and applies that.
    void Goto(float seconds, bool play);
    void Kill() { finished_ = true; }
    void SetPlaying(bool playing) { playing_ = playing; }
    void SetTarget(const Object* life, const void* key);

protected:
    // Reads the start values; false when the target cannot be tweened (drops the tween).
    virtual bool Capture() = 0;
    // Applies eased progress `e` of loop `cycles` (nonzero only for incremental loops).
    virtual void Apply(float e, int cycles) = 0;

private:
    bool Start();
    void Evaluate();
    bool TargetGone() const { return hasLife_ && !life_; }
    void Call(const std::function<void()>& fn);

    Ref<Object> life_;
    const void* key_ = nullptr;
    float delayElapsed_ = 0.0f;
    float position_ = 0.0f;
    float loopTime_ = 0.0f;
    int completedLoops_ = 0;
    bool hasLife_ = false;
    bool started_ = false;
    bool finished_ = false;
    bool playing_ = true;
};

}  // namespace engine
