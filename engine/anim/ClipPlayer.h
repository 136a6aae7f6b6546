#pragma once
// The simple clip player: one default clip on an object, with a play state that has a
// normalised time and a normalised speed. It plays when started (`playAutomatically`) or on
// Play(), fires the clip's events on its own object, and stops on its own at the end of a clip
// that does not loop. Advanced by the AnimationSystem while it is enabled.
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

// The play state of the default clip; times are in units of the clip's length.
class ClipState {
public:
    float normalizedTime = 0.0f;
    // Clip lengths per second; 1 / length plays the clip at its own pace.
    float NormalizedSpeed() const { return speed / length; }
    void SetNormalizedSpeed(float v) { speed = v * length; }
    float speed = 1.0f;   // 1: the clip's own pace
    float length = 1.0f;  // seconds, from the clip
};

class ClipPlayer : public Component {
public:
    std::string clip;  // "anim/Saw.clip"
    bool playAutomatically = true;

    // Uses `c` instead of the file named in `clip`.
    void SetClip(std::shared_ptr<const AnimationClip> c);
    const AnimationClip* Clip() const { return clip_.get(); }
    ClipState& State() { return state_; }
    const ClipState& State() const { return state_; }

    // Plays from the state's current normalised time.
    void Play();
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }

    void Advance(float dt);

    void OnCreate() override;
    void OnStart() override;
    void OnDestroyed() override;

private:
    std::shared_ptr<const AnimationClip> clip_;
    ClipBinding binding_;  // the clip's tracks' targets below this object
    ClipState state_;
    bool playing_ = false;
    bool fresh_ = true;
};

}  // namespace engine
