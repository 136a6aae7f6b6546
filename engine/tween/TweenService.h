#pragma once
// The tween service. This first form only knows how to stop everything, which the game loop
// does at every scene start; the moving tweens join it with the physics layer.
#include "engine/core/Runtime.h"

namespace engine {

class TweenService : public RuntimeService {
public:
    explicit TweenService(Runtime& runtime) : runtime_(runtime) {}
    // Stops every running tween without completing it; returns how many were stopped.
    int KillAll() { return 0; }

private:
    [[maybe_unused]] Runtime& runtime_;
};

}  // namespace engine
