#pragma once
// A reference to a tween of the service, for setting it up fluently and for querying or
// killing it later. It does not keep the tween alive: once the tween completes or is killed
// the handle reads as inactive and its setters do nothing.
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class Tween;
class TweenService;

class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(std::weak_ptr<Tween> tween, TweenService* service)
        : tween_(std::move(tween)), service_(service) {}

    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetEase(Ease ease, float overshoot);
    // Seconds before the start; start values are read when the delay is over.
    TweenHandle& SetDelay(float seconds);
    // `count` loops (-1 endless) of the given type.
    TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
    TweenHandle& SetUpdate(TweenUpdate update);
    TweenHandle& OnStart(std::function<void()> fn);
    TweenHandle& OnUpdate(std::function<void()> fn);
    TweenHandle& OnComplete(std::function<void()> fn);
    // Path tweens only: turn the object along the path, looking `lookAhead` (a fraction of
    // the path) ahead.
    TweenHandle& SetOrientToPath(float lookAhead);

    // Jumps to `seconds` after the start (loops included) and plays on or pauses; a time past
    // the end places it at its end, which completes it.
    void Goto(float seconds, bool play = true);
    void Pause();
    void Play();
    // Stops the tween without completing it.
    void Kill();

    // Waiting or running: neither completed nor killed.
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    bool IsPlaying() const;
    int CompletedLoops() const;
    // Seconds into the current loop.
    float LoopTime() const;
    float Elapsed() const;
    float Duration() const;

private:
    Tween* Get() const;
    std::weak_ptr<Tween> tween_;
    TweenService* service_ = nullptr;
};

}  // namespace engine
