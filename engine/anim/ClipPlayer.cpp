/*
 * Advances one clip on its owner: a step moves a time kept in clip lengths, fires the events it
 * passed, then poses the object. Play() only sets flags, and the next Advance does the work.
 */
#include "engine/anim/ClipPlayer.h"

#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/runtime/Runtime.h"

namespace engine {

void ClipPlayer::OnCreate() {
    AnimationSystem& system = GetRuntime().Service<AnimationSystem>();
    system.Add(this);
    if (!clip_ && !clip.empty()) SetClip(system.LoadClip(clip));
}

void ClipPlayer::OnStart() {
    if (playAutomatically) Play();
}

void ClipPlayer::OnDestroyed() {
    if (auto* system = GetRuntime().FindService<AnimationSystem>()) system->Remove(this);
}

void ClipPlayer::SetClip(std::shared_ptr<const AnimationClip> c) {
    clip_ = std::move(c);
    if (!clip_) return;
    state_.length = clip_->length;
}

void ClipPlayer::Play() {
    playing_ = true;
    fresh_ = true;
}

void ClipPlayer::Advance(float dt) {
    if (!playing_ || !clip_ || !Owner()) return;
    const AnimationClip& c = *clip_;
    const double before = static_cast<double>(state_.normalizedTime) * c.length;
    double now = before + static_cast<double>(dt) * state_.speed;
    // A speed beyond the finite numbers (or a time that left them) holds the clip where it is.
    if (!std::isfinite(now)) now = std::isfinite(before) ? before : 0.0;
    const bool fresh = fresh_;
    fresh_ = false;
    c.ForEachEventPassed(before, now, fresh, [&](const ClipEvent& e) {
        if (IsLive()) AnimationSystem::InvokeEvent(*Owner(), e);
    });
    // An event's method may have ended this player, so liveness is tested again before posing.
    if (!IsLive()) return;
    double t = now;
    if (c.loop) {
        // fmod keeps the sign, so playing backwards needs the shift: length 2 and now -0.5 give
        // 1.5.
        t = std::fmod(now, static_cast<double>(c.length));
        if (t < 0) t += c.length;
    } else if (now >= c.length) {
        t = c.length;
        playing_ = false;
    } else if (now < 0) {
        t = 0;
        playing_ = false;
    }
    // A looping clip stores its time unwrapped: length 2 and now 5 store 2.5, while the pose is
    // taken at 1.
    state_.normalizedTime = static_cast<float>(now / c.length);
    if (!c.loop) state_.normalizedTime = static_cast<float>(t / c.length);
    c.Apply(*Owner(), static_cast<float>(t), 1.0f, binding_);
}

}  // namespace engine
