#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Saturating.h"

namespace engine {

void Tween::SetTarget(const Object* life, const void* key) {
    key_ = key;
    hasLife_ = life != nullptr;
    life_ = Ref<Object>(const_cast<Object*>(life));
}

void Tween::Call(const std::function<void()>& fn) {
    if (!fn) return;
    // A throwing callback ends its tween, not the frame.
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("tween callback failed: ") + e.what());
        finished_ = true;
    }
}

bool Tween::Start() {
    started_ = true;
    delayElapsed_ = delay;
    if (!Capture()) {
        finished_ = true;
        return false;
    }
    Call(onStart);
    return !finished_;
}

bool Tween::Advance(float dt) {
    if (finished_) return false;
    if (TargetGone()) {
        finished_ = true;
        return false;
    }
    if (!playing_) return true;
    if (!started_) {
        delayElapsed_ += dt;
        // Float delays: 0.1f is a bit more than 0.1 s, so allow a little slack.
        if (delayElapsed_ + 1e-5f < delay) return true;
        dt = std::max(0.0f, delayElapsed_ - delay);
        if (!Start()) return false;
    }
    position_ += dt;
    Evaluate();
    return !finished_;
}

void Tween::Goto(float seconds, bool play) {
    if (finished_ || TargetGone()) return;
    if (!started_ && !Start()) return;
    position_ = std::max(0.0f, seconds);
    playing_ = play;
    Evaluate();
}

void Tween::Evaluate() {
    const int count = loops == 0 ? 1 : loops;
    const bool endless = count < 0;
    int index = 0;
    float p = 1.0f;
    bool complete = false;
    if (!(duration > 0.0f)) {
        // A zero-length tween reaches its end at once, loops and all.
        index = endless ? 0 : count - 1;
        completedLoops_ = endless ? 1 : count;
        loopTime_ = 0.0f;
        complete = true;
    } else {
        const float total = endless ? INFINITY : duration * static_cast<float>(count);
        if (position_ >= total) {
            position_ = total;
            index = count - 1;
            completedLoops_ = count;
            loopTime_ = duration;
            complete = true;
        } else {
            // An endless tween of a short loop runs past any int of loops in time; the count
            // stops at the limit instead of converting out of range.
            index = SaturatedInt(std::floor(static_cast<double>(position_) / duration));
            completedLoops_ = index;
            loopTime_ = position_ - static_cast<float>(index) * duration;
            p = loopTime_ / duration;
        }
    }
    switch (loopType) {
        case LoopType::Yoyo:
            Apply(EaseCurves::Evaluate(ease, index % 2 == 1 ? 1.0f - p : p, overshoot), 0);
            break;
        case LoopType::Incremental:
            Apply(EaseCurves::Evaluate(ease, p, overshoot), index);
            break;
        case LoopType::Restart:
            Apply(EaseCurves::Evaluate(ease, p, overshoot), 0);
            break;
    }
    Call(onUpdate);
    if (complete && !finished_) {
        finished_ = true;
        Call(onComplete);
    }
}

}  // namespace engine
